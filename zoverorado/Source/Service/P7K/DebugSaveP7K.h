// TDebugP7K: the collector of kernel objects that operations dump into a
// kernel model file while the debug level is raised.
#pragma once

#include <filesystem>

#include "Service/Core/DString.h"
#include "Service/Core/TDebug.h"

class PkContour;
class PkContour3D;
class PkCurve;
class PkCurve3D;
class PkFace;
class PkItem;
class PkModel;
class PkPlacement3D;
class PkSolid;
struct PkAxis3D;
struct PkCartPoint3D;

/// Collects copies of kernel objects into one kernel model and writes it as a
/// kernel model file: Clear, add members, WriteP7K (SolidWriteP7K does the
/// three for one solid). Every member acts only while the shared debug level
/// is above 0; at level 0 (the delivered configuration) they do nothing.
///
/// Dumps go into the dump directory (by default "p7k-dumps" in the system's
/// temporary directory). A dump name may carry a folder in either separator
/// style ("D:\drRotate"); only the part after the last separator names the
/// file, so every dump stays inside the dump directory.
///
/// One per process and not locked: callers that raise the level while
/// several threads build must serialise their dumps.
class TDebugP7K : public TDebug
{
public:
  static constexpr Integer CountTexts = 255;
  /// Half-length of the segment AddAxis draws, mm.
  static constexpr Real AxisHalfLength = 50;

  TDebugP7K();
  ~TDebugP7K() override;
  TDebugP7K(const TDebugP7K&) = delete;
  TDebugP7K& operator=(const TDebugP7K&) = delete;

  /// The process-wide collector, made on first use.
  static TDebugP7K& Instance();

  /// Starts a new empty model.
  void Clear();
  /// A plane on the placement.
  void AddPlane(const PkPlacement3D& place);
  /// A point.
  void AddPoint(const PkCartPoint3D& point);
  /// A copy of the curve; nothing for none.
  void AddCurve(const PkCurve3D* curve);
  /// A copy of each segment of the contour, in order; nothing for none.
  void AddContour3D(const PkContour3D* contour);
  /// The plane curve on the placement as a space curve; nothing for none, or
  /// when the kernel cannot make a space curve of it.
  void AddPlaneCurve(const PkPlacement3D& place, const PkCurve* curve);
  /// AddPlaneCurve of each segment of the contour, in order; nothing for none.
  void AddContour(const PkPlacement3D& place, const PkContour* contour);
  /// The segment of length 2 * AxisHalfLength along the axis, centred on its origin.
  void AddAxis(const PkAxis3D& axis);
  /// A copy of the curve as a plane instance on the placement.
  void AddSketch(const PkPlacement3D& place, const PkCurve& curve);
  /// A copy of the solid; nothing for none.
  void AddSolid(const PkSolid* solid);
  /// A solid made of a copy of the face alone; nothing for none.
  void AddFace(const PkFace* face);

  /// Writes the model to DumpFile (Name), replacing an older dump of that
  /// name. The model stays as it is. Nothing for an empty name.
  void WriteP7K(const TString& Name);
  /// Replaces the model by the items of a kernel model file (path as given).
  /// A file that cannot be read, or a damaged one, leaves the new model empty.
  void ReadP7K(const TString& FileName);
  /// Clear, AddSolid, WriteP7K.
  void SolidWriteP7K(const PkSolid* solid, const TString& Name);
  /// Hands the text to the trace; while the level is at least 1 it is also
  /// shown through Messager (always).
  void LiftBox(const TString& text) const;

  /// The folder dumps are written into.
  const std::filesystem::path& DumpDirectory() const { return Directory; }
  void SetDumpDirectory(const std::filesystem::path& directory) { Directory = directory; }
  /// The file a dump of that name goes to: the name's part after its last
  /// '\' or '/', with ".p7k", in the dump directory; empty when that part is
  /// empty.
  std::filesystem::path DumpFile(const TString& Name) const;

  /// The model being collected (owned).
  const PkModel* GetModel() const { return Model; }

  Integer CountText = 0;
  TString Text[CountTexts];

private:
  /// Adds a new item to the model, which takes it over.
  void Add(PkItem* item);
  /// Adds a new curve wrapped as a space instance.
  void AddSpaceCurve(PkCurve3D* curve);

  PkModel* Model = nullptr;
  std::filesystem::path Directory;
};

/// The process-wide kernel debug collector.
#define DebugP7K (TDebugP7K::Instance())
