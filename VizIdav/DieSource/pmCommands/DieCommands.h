// The entry functions of the die commands. Until the commands are built
// each entry only records its call (and writes a trace line), so that the
// road from the host to here can be followed.
#pragma once

#include <string>
#include <vector>

void cmDieAnalysis();  ///< 201, part analysis
void cmDieMakeStep();  ///< 302, transformation step
void cmDieUnBend();    ///< 303, unbend
void cmDieStrip();     ///< 304, strip layout
void cmDiePuanson();   ///< 305, punches
void cmDieCopyGeom();  ///< 306, geometry copy onto the strip steps
void cmDieSocket();    ///< 307, die package
void cmDieMakeFlat();  ///< 309, flat blank

/// The entry functions called so far, by name, in order.
std::vector<std::string> DieCommandCalls();
void ClearDieCommandCalls();
