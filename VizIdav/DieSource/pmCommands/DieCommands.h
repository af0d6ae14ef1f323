// The entry functions of the die commands, called by the command runner by
// command id on the host's thread. Each one opens the feature being edited
// or, when the die design has reached the right stage, creates a new one,
// and runs the command's page modally. Nothing a page throws leaves them.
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

/// The entry functions called so far, by name, in order (each call also
/// writes its name to the debug trace).
std::vector<std::string> DieCommandCalls();
void ClearDieCommandCalls();
