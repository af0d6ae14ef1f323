// The step knife: one part object for the right knife and, when the die has
// both, the left one. The outline is the knife rectangle: across the strip
// between the two cut edges (LD.x to RU.x), along the feed one step (LD.y to
// RU.y), mm.
#pragma once

#include "Service/Core/TAdapter.h"
#include "Service/Geom2D/Mathemat.h"
#include "Service/Modeler/drDetail.h"

class TPlaceDetails;

/// The step knife (`StepKnife`: side cutter of the strip), mm.
class TDieStepKnife : public TDetail, public TRect2D
{
public:
  /// A zero rectangle, both choice lists at their first values, every size 0.
  TDieStepKnife(TDcDetail iId, TModeler3D* iM);

  TEnum Type;           ///< standard of the knife
  TEnum dStep;          ///< step offset of the knife
  Real Cut = 0;         ///< width trimmed off the strip edge by one knife
  Real Width = 0;       ///< width of the knife across the strip
  Real Height = 0;      ///< overall height
  Real HeightCut = 0;   ///< height of the upper part, down to the shoulder
  Real Step = 0;        ///< strip step (length of the rectangle)
  Real Z28 = 0;         ///< head height at the top (0 or 5)
  Real X28 = 0;         ///< head length along the feed
  Real X83 = 0;         ///< head corner chamfers (0 or 2)
  Real Y30 = 0;         ///< width of the lower part (0: none)
  Real X29 = 0;         ///< length of the widened end section (0 or 5)
  Real Y29 = 0;         ///< width of the upper part and the widened end

  // The three profiles of each knife, placed at (mx, my), turned by ma
  // degrees and scaled by ms. Line type tl 0 draws only the closed outline
  // (into a 3D sketch); otherwise the view of the detail drawing with its
  // extra lines and, when isSize, its dimensions and roughness marks. Each
  // draws only for a present knife and leaves the transform stack as it was.
  /// Main view of the right knife (width on x, height down from y = 0).
  void drNizPravyjV1(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize) const;
  /// Side view of the right knife (length along the feed on x).
  void drNizPravyjV2(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize) const;
  /// Plan of the right knife (width on x, the feed on y).
  void drNizPravyjV3(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize) const;
  /// Main view of the left knife, drawn when detail Det is present.
  void drNizLivyjV1(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize,
                    TDcDetail Det) const;
  /// Side view of the left knife, always at scale 1.
  void drNizLivyjV2(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize) const;
  /// Plan of the left knife, always at scale 1.
  void drNizLivyjV3(const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl, Boolean isSize) const;

  /// Takes the knife over from a strip layout with the right knife: the
  /// layout is copied into the die configuration, the project's knife flags
  /// and the presence of details 15 and 16 (number 200) are set, the cut,
  /// type, placement and step taken, the width set to 8 and the rectangle
  /// laid across the strip one step before the knife's start; then
  /// Evaluate. Any other layout only marks detail 15 absent.
  void PreEvaluate(TPlaceDetails& PD);
  /// The sizes that follow from the type, the step and the die stack, and
  /// the numbered sizes of the knife; nothing while the die has no knife.
  void Evaluate() override;

  /// The detail drawings of the right knife and, when present, the left one.
  void dr2D() const override;
  /// The bodies of both knives, the left one first: the plan extruded down by
  /// the height and trimmed by the main and side views.
  void dr3D(Integer NumberOfTread) const override;

  // The knife openings of the plates, drawn into the caller's modeler M (an
  // open sketch or view): mx is the knife rectangle's RU.x for the right knife
  // and LD.x for the left, my its RU.y; ms is not used (scale 1). With isSize
  // the corners are recorded as size points of the current detail.
  /// Opening of the right knife, when it is present.
  void drOtvirNizPravyjV3(TModeler3D& M, const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                          Boolean isSize) const;
  /// Opening of the left knife, when it is present.
  void drOtvirNizLivyjV3(TModeler3D& M, const Real& mx, const Real& my, const Real& ma, const Real& ms, Integer tl,
                         Boolean isSize) const;
  /// Relief window round the right knife: its rectangle grown by 1 mm.
  void drProvOtvirNizPravyjV3(TModeler3D& M, const Real& mx, const Real& my, const Real& ma, const Real& ms,
                              Integer tl, Boolean isSize) const;
  /// Relief window round the left knife: 1 mm on the strip side and at the
  /// ends, 4 mm beyond its outer edge.
  void drProvOtvirNizLivyjV3(TModeler3D& M, const Real& mx, const Real& my, const Real& ma, const Real& ms,
                             Integer tl, Boolean isSize) const;

private:
  // One body: the plan, the main view of the other hand and the side view.
  void BuildBody(Boolean Left) const;
  // Hand k (1 right, -1 left) of each profile, drawn at scale sc.
  void MainView(Real k, Real mx, Real my, Real ma, Real sc, Integer tl, Boolean isSize) const;
  void SideView(Real k, Real mx, Real my, Real ma, Real sc, Integer tl, Boolean isSize) const;
  void PlanView(Real k, Real mx, Real my, Real ma, Real sc, Integer tl, Boolean isSize, Real StepOffset) const;
  void Opening(TModeler3D& M, Real k, Real mx, Real my, Real ma, Integer tl, Boolean isSize) const;
  void Relief(TModeler3D& M, Real k, Real mx, Real my, Real ma, Integer tl, Boolean isSize) const;
};
