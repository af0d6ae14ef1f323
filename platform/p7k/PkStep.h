// Exchange of bodies with model files, in millimetres: STEP (ISO 10303-21),
// IGES and OpenCASCADE's own BREP form.
#pragma once

#include "platform/p7k/PkSolid.h"

#include <cstddef>
#include <string>

/// What a read left out. `Text` names the file and says why it was refused
/// (or read in part): the number of entities that failed to load or to
/// become shapes and the file's own number of the first one (STEP `#n`,
/// IGES directory entry), or the closed solids the file describes that did
/// not come out closed. Empty after a whole read.
struct PkReadReport {
  std::string Text;
  std::size_t FailedEntities = 0;
  long FirstFailedEntity = 0;  ///< 0 when no failure names an entity
};

/// Reads a STEP file. Every solid of the file becomes a body; shells and
/// faces that belong to no solid become sheet bodies (connected faces make
/// one body). Bodies come in the file's order, their faces in the order the
/// file gives them, named [0, body number, face number]. The bodies are new
/// (use count 0) and belong to the caller. Returns `rt_Success`,
/// `rt_FileOpenError` when there is no such file (or it is a folder), or
/// `rt_FileFormatError` when it is not a STEP file, holds no usable shape,
/// or is damaged: some of its entities failed to load or to become shapes,
/// or a solid it describes did not come out as a closed solid (then no body
/// is added). With `acceptPartial`, a damaged file that still gives bodies
/// answers `rt_PartialRead` and adds them. `report`, when given, receives
/// the reason of any answer but `rt_Success`.
PkResultType PkReadStepFile(const char* path, RPArray<PkSolid>& bodies, PkReadReport* report = nullptr,
                            bool acceptPartial = false);
PkResultType PkReadStepFile(const PkWideChar* path, RPArray<PkSolid>& bodies, PkReadReport* report = nullptr,
                            bool acceptPartial = false);

/// Reads an IGES file, as PkReadStepFile does; faces that belong to no solid
/// are sewn together first (IGES stores faces apart).
PkResultType PkReadIgesFile(const char* path, RPArray<PkSolid>& bodies, PkReadReport* report = nullptr,
                            bool acceptPartial = false);

/// Reads a BREP file (a shape written by an OpenCASCADE-based program), as
/// PkReadStepFile does: a file that cannot be read whole, or a solid in it
/// that is not closed, is refused.
PkResultType PkReadBrepFile(const char* path, RPArray<PkSolid>& bodies, PkReadReport* report = nullptr,
                            bool acceptPartial = false);

/// Reads a model file by its extension (case-insensitive): ".step" ".stp",
/// ".iges" ".igs", ".brep" ".brp"; `rt_NotSupported` for any other.
PkResultType PkReadModelFile(const char* path, RPArray<PkSolid>& bodies, PkReadReport* report = nullptr,
                             bool acceptPartial = false);
/// True when PkReadModelFile reads files of this name.
bool PkIsModelFile(const char* path);

/// Writes the bodies to a STEP file (AP214), replacing it. Null entries are
/// skipped. Returns `rt_Success`, `rt_Empty` when there is no body with
/// faces, or `rt_FileOpenError` when the file cannot be written.
PkResultType PkWriteStepFile(const char* path, const RPArray<PkSolid>& bodies);
PkResultType PkWriteStepFile(const PkWideChar* path, const RPArray<PkSolid>& bodies);
/// Writes the bodies to an IGES file (solids as B-rep solids), as PkWriteStepFile.
PkResultType PkWriteIgesFile(const char* path, const RPArray<PkSolid>& bodies);
/// Writes the bodies to a BREP file (one compound), as PkWriteStepFile.
PkResultType PkWriteBrepFile(const char* path, const RPArray<PkSolid>& bodies);
