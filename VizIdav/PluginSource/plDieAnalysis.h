// The die's part-analysis operation: it turns the sheet part into the die's
// working position, lets the shared sheet-part analyser classify its faces,
// measure the thickness and fix the transformation step, and returns the
// positioned part with the body of the marked faces one step along X. Its
// block also carries the analyser's results, which every later die feature
// reads back through Load.
#pragma once

#include <memory>
#include <vector>

#include "VizIdav/DieSource/DieModel/SheetMaterials.h"
#include "VizIdav/Source/SheetPart/TPkSheetDetailAnalyzer.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "VizIdav/PluginSource/plDieBlock.h"

#include "platform/p7k/PkMath.h"
#include "platform/p7k/PkName.h"
#include "platform/p7k/PkTopology.h"

class PkSolid;

/// The part-analysis operation.
class TDieAnalysis : public DieBlock::TDieOperation<TDieAnalysis>
{
public:
  /// Type GUID {10B6F409-46BE-40EE-AD8D-D38C62A9F4C3}, name "Анализ", icon 57348, font icon "#Stamp", relation Strong.
  TDieAnalysis();
  ~TDieAnalysis() override = default;

  /// Reference 0 the part's first body, the axis (0, 0, 1) unreversed and
  /// unturned, no shift (the tilts keep their values), then Evaluate.
  Boolean Init(WrapSomething obj) override;
  /// Re-analyses the source body positioned by AZ, ARZ and Direct only and
  /// makes references 1 and up the faces of the last transformation step.
  /// Always false.
  Boolean Evaluate(WrapSomething obj);
  void MakeSolid(WrapSomething obj, Boolean Phantom) override;
  /// Lets go of the positioned part the previews keep (the page closes).
  void ForgetPlacedPart();

  /// The fields back to their construction values (the one instance serves
  /// every feature of the type, in every document).
  void ResetFields();

  /// The stored block: shift, axis, turn, reversal, the two tilts (from
  /// version 32), then the analyser's step, strip offset, thickness and
  /// material (from version 26).
  template <class IO>
  void Fields(IO& io)
  {
    io(Move.x, DieBlock::Length("Сдвиг X"));
    io(Move.y, DieBlock::Length("Сдвиг Y"));
    io(Move.z, DieBlock::Length("Сдвиг Z"));
    io(AZ.x, DieBlock::Length("Ось Z X"));
    io(AZ.y, DieBlock::Length("Ось Z Y"));
    io(AZ.z, DieBlock::Length("Ось Z Z"));
    io(ARZ, DieBlock::Angle("Поворот"));
    io(Direct);
    io.Since(32, ARotateAroudAxleY, Real(0), DieBlock::Angle("Угол RY"));
    io.Since(32, ARotateAroudAxleX, Real(0), DieBlock::Angle("Угол RX"));
    io(SDA.StepTransformation, DieBlock::PositiveLength("Шаг трансформации"));
    io(SDA.PlaceDetails.DeltaY, DieBlock::Length("Смещение полосы"));
    // 0 until the thickness is measured.
    io(SDA.DetailThickness, DieBlock::TRule{"Толщина детали", 0, DieBlock::MaxLength});
    io.Since(26, SDA.IMaterial, Integer(0), DieBlock::Whole("Материал", 0, CountMaterials - 1));
  }

  /// Name of the positioned part among the results.
  static const char* const SourceBodyName;
  /// Error of a build whose marked faces do not stand for the whole part
  /// (flat faces of a part that is not flat, a bent sheet that leaves a leg
  /// out), so that no analysed copy is made; RefusalText adds the cause.
  static const char* const NotWholeSheetText;
  /// Error of a part that is an open surface (one side of a sheet, the
  /// inside of a cup) with no second side to measure a thickness to.
  static const char* const OpenSurfaceText;
  /// The error of a refused part: NotWholeSheetText with the cause and its
  /// figures (the faces left out and their area, the bend's radius, the
  /// start face's width against the thickness), or of a part with no
  /// planar face or no thickness its own text; empty for None.
  static TString RefusalText(const TSheetVerdict& Verdict, Real Thickness);
  /// The message of a part taken as a sheet with a small body standing out
  /// of it, which the sheet leaves out: its faces, their area and its
  /// volume, shown when the analysis is built: on the status bar of a
  /// preview, in a message box when the feature is built.
  static TString LeftOutText(const TSheetVerdict& Verdict);

  TPkSheetDetailAnalyzer& SDA;
  TVector3D Move;              ///< shift of the part
  TVector3D AZ;                ///< the part's Z axis
  Real ARZ = 0;                ///< rotation about Z, degrees
  Boolean Direct = false;
  Real ARotateAroudAxleX = 0;  ///< degrees
  Real ARotateAroudAxleY = 0;  ///< degrees
  WrapSomething Body;          ///< the analysed body
  UInteger ThreadId = 0;

private:
  /// The body named as the positioned part, else the first body; null for none.
  Z3D::TSolidZ3D* SourceBody();
  /// A copy of the source body turned, shifted and tilted as the fields
  /// say; null when the source gives none.
  PkSolid* Place(const PkSolid& Source) const;
  /// The positioned part a preview analyses: kept with what it was made
  /// from, so that the next preview of the same body in the same position
  /// takes it again with the boxes of its faces worked out (a user picking
  /// faces one by one changes only the marks); null when the source gives
  /// no body.
  PkSolid* PlacedForPreview(const PkSolid& Source);

  /// The faces of a body as they stand at one moment: each face, held so
  /// that nothing new is made at its address while the mark lives, with its
  /// box. Marks of a body are equal while it keeps its faces where they
  /// were; a body rebuilt, given other faces or moved gets another mark.
  struct TFacesMark {
    std::vector<std::shared_ptr<const PkFace>> Faces;
    std::vector<PkCube> Boxes;
    bool operator==(const TFacesMark& Other) const;
  };
  /// The mark of a body's faces now.
  static TFacesMark MarkFaces(const PkSolid& Source);

  /// What the kept positioned part was made from.
  struct TPlacedKey {
    TFacesMark Faces;               ///< the source body's faces as they were
    std::vector<PkName> Names;      ///< and their names
    Real Place[10] = {};            ///< Move, AZ, ARZ, Direct, the two tilts
  };
  TPlacedKey PlacedKey;
  std::shared_ptr<PkSolid> Placed;  ///< the kept positioned part, or null
  /// The key of the source body in the present position.
  TPlacedKey KeyOf(const PkSolid& Source) const;
};
