// TFitting: a threaded hose fitting of fixed size: a threaded spigot with a
// relief groove, a hexagon collar and a barbed hose tail, drilled through.
// The standard-part catalogue builder draws its two profile routines.
#pragma once

#include "Service/Core/Types.h"
#include "Service/Detail/TextBase.h"

class TGImage;
class TKmfData;

/// The fitting. Its profile: x = 0 the collar's face on the thread side,
/// the thread from 3 to 15, the collar from -8 to 0, the barbs' crests
/// every 6 towards the tail end at 15 - l; y the radius.
class TFitting : public TDetail
{
public:
  TFitting(TDcDetail iId, TModeler3D* iM);
  TFitting(const TFitting&) = delete;
  /// The sizes are the same in every fitting: nothing is copied.
  TFitting& operator=(const TFitting&) { return *this; }

  /// The section placed by (mx, my, ma, mm): r1 the collar hexagon's
  /// across-flats half, r2 the thread and barb crest radius, r3 the barbs'
  /// root and tail end radius, r4 the bore, l the overall length. tl 0 the
  /// upper contour closed along the bore (the revolve sketch); a view (tl
  /// the line style) draws both halves, the thread root lines and the
  /// hexagon's edges and chamfer curves. With isSize the sizes, the thread
  /// callout and the end view with the hexagon 43.1 below.
  void dr2D_Shtucer_V1(const Real& mx, const Real& my, const Real& ma, const Real& mm, const Real& r1,
                       const Real& r2, const Real& r3, const Real& r4, const Real& l, Integer tl,
                       Boolean isSize) const;
  /// The collar's hexagon (across flats 2 r1) inside a circle of radius
  /// 10.1: the region a cut removes to shape the collar. Only r1 is used.
  void drShtucerVo(const Real& mx, const Real& my, const Real& ma, const Real& mm, const Real& r1, const Real& r2,
                   const Real& r3, const Real& r4, const Real& l) const;

  /// The part file: the revolved section, its collar cut to the hexagon,
  /// grey; no designation. Nothing when the part cannot be created.
  void dr3D(Integer NumberOfTread) const override;
  /// The detail drawing: the section with its sizes and the end view.
  void dr2D() const override;
  /// Sets the canvas pen when designed; draws nothing.
  void Show(TGImage& GI, UInteger Color) const override;
  /// Design and Code: five bytes.
  void toStream(TKmfData& S) const override;
  /// The record of toStream; a damaged one changes nothing.
  void fromStream(TKmfData& S) override;

  const Real r1 = 7;    ///< across-flats half of the collar hexagon
  const Real r2 = 6;    ///< thread radius (M12), barb crest radius
  const Real r3 = 4.4;  ///< barb root and tail end radius
  const Real r4 = 3;    ///< bore radius
  const Real l = 45;    ///< overall length
  static constexpr Real L15 = 15;  ///< thread spigot length
  static constexpr Real l8 = 8;    ///< collar length
  static constexpr Real l6 = 6;    ///< barb pitch
  static constexpr Real r0 = 8.1;  ///< corner radius of the collar hexagon
  static constexpr Real f = 1;     ///< chamfer
};
