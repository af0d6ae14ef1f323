// Exchange of bodies with STEP files (ISO 10303-21), in millimetres.
#pragma once

#include "platform/p7k/PkSolid.h"

/// Reads a STEP file. Every solid of the file becomes a body; shells and
/// faces that belong to no solid become sheet bodies (connected faces make
/// one body). Bodies come in the file's order, their faces in the order the
/// file gives them, named [0, body number, face number]. The bodies are new
/// (use count 0) and belong to the caller. Returns `rt_Success`,
/// `rt_FileOpenError` when there is no such file, or `rt_FileFormatError`
/// when it is not a STEP file or holds no usable shape (then no body is
/// added).
PkResultType PkReadStepFile(const char* path, RPArray<PkSolid>& bodies);
PkResultType PkReadStepFile(const PkWideChar* path, RPArray<PkSolid>& bodies);

/// Writes the bodies to a STEP file (AP214), replacing it. Null entries are
/// skipped. Returns `rt_Success`, `rt_Empty` when there is no body with
/// faces, or `rt_FileOpenError` when the file cannot be written.
PkResultType PkWriteStepFile(const char* path, const RPArray<PkSolid>& bodies);
PkResultType PkWriteStepFile(const PkWideChar* path, const RPArray<PkSolid>& bodies);
