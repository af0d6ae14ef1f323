// The document frame: the window of a document's 3D view, with its camera,
// its redraw calls, and the GL paint cycle in which libraries draw.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/zrapi/Base.h"

namespace zrapi {

/// The window of a document's view.
class IDocumentFrame : public IZrUnknown {
 public:
  static constexpr IID Iid = iid::IDocumentFrame;
  static constexpr const char* Name = "IDocumentFrame";
  virtual IDocumentFrameEventsPtr GetDocumentFrameEvents() = 0;
  /// Marks the view for redrawing.
  virtual void RefreshWindow() = 0;
  /// Redraws the marked view now.
  virtual void UpdateWindow() = 0;
  /// The client rectangle in the order LD.x, RU.y, RU.x, LD.y: (0, 0,
  /// width, height) in pixels.
  virtual bool GetClientRect(int& ldX, int& ruY, int& ruX, int& ldY) = 0;
  /// Projects the model point (x, y, z) (`mode` 1) into view pixels with the
  /// origin at the bottom left and y upwards, the system in-view drawing
  /// uses; false for another mode.
  virtual bool ProjectPoint(int mode, double x, double y, double z, int& px, int& py) = 0;
  /// The view ray through the window position (x, y) as the mouse events
  /// give it (pixels, origin at the top left, y downwards): its origin
  /// (ox, oy, oz) on the near side of the view and the unit direction of
  /// view (dx, dy, dz). A model point on the ray projects (`ProjectPoint`)
  /// onto (x, height - y). False when the camera has no picture size.
  virtual bool GetViewRay(int x, int y, double& ox, double& oy, double& oz, double& dx, double& dy,
                          double& dz) = 0;
};

// ---------------------------------------------- for tests and the host program

/// The frame's orthographic camera.
struct FrameCamera {
  int Width = 640, Height = 480;                ///< pixels
  std::array<double, 3> Center{0, 0, 0};        ///< the model point at the view's centre
  std::array<double, 3> Direction{0, 0, -1};    ///< the direction of view
  std::array<double, 3> Up{0, 1, 0};
  double UnitsPerPixel = 0.5;                   ///< mm per pixel
};

/// An RGBA picture, rows from the bottom up (as GL reads them).
struct FrameImage {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Rgba;
  /// The colour at the pixel (x, y) (origin bottom left) as 0xRRGGBB; 0 out
  /// of range.
  std::uint32_t At(int x, int y) const;
  /// The picture as a binary PPM (top row first): its header and 3 bytes a
  /// pixel.
  std::string Ppm() const;
  /// Writes the picture as a binary PPM, whole or not at all; false when the
  /// file cannot be written, with `reason` the system's reason.
  bool WritePpm(const std::filesystem::path& file, std::string* reason = nullptr) const;
};

/// The frame of the document `document` (none for no document of this host).
IDocumentFramePtr FrameOf(IZrUnknown* document);
void SetFrameCamera(IDocumentFrame* frame, const FrameCamera& camera);
FrameCamera GetFrameCamera(IDocumentFrame* frame);
/// With `on`, every `UpdateWindow` of the frame paints.
void SetPaintOnRedraw(IDocumentFrame* frame, bool on);
/// Paints the frame: makes its offscreen GL context (RGBA, 24-bit depth,
/// 8-bit stencil, made once per frame) current, sets the viewport and the
/// camera, clears, raises `AddGabarit`, `BeginPaint` and `BeginPaintGl`,
/// draws the document's own bodies shaded with their edges, then the
/// visible drawn objects of the document (lit where they carry normals),
/// raises `ClosePaintGl`
/// and `ClosePaint`. False, with the reason in `error`, when no context can
/// be made.
bool PaintFrame(IDocumentFrame* frame, std::string* error = nullptr);
/// Points the frame's camera along a named view of the model ("front":
/// along +Y, "top": down -Z, "left": along +X, "iso": the isometric view)
/// and fits the box of the document's bodies into `width` x `height`
/// pixels with a margin. False for another name, a size that is not
/// positive or a frame without its document.
bool FitFrameCamera(IDocumentFrame* frame, const std::string& view, int width, int height);
/// The picture of the last paint; empty before the first.
FrameImage FramePicture(IDocumentFrame* frame);
/// How often `RefreshWindow` and `UpdateWindow` were called, how often the
/// frame painted, and the GL buffer objects its context holds now: the
/// arrays of the drawn objects and body meshes it painted, kept while they
/// stay unchanged and released at the first paint after their object is
/// deleted or changed (or with the frame).
/// `Skipped`: the triangles of drawn objects the last paint left out
/// because they cover no pixel centre (see `SkipTrianglesBetweenPixels`).
struct FrameCounts {
  int Refresh = 0, Update = 0, Paint = 0, Buffers = 0;
  std::size_t Skipped = 0;
};
FrameCounts GetFrameCounts(IDocumentFrame* frame);
/// With `on` false the frame paints from client arrays even where its GL
/// context has buffer objects (GL 1.5), as it does in a context without
/// them; the buffers it holds are released at its next paint. On at first.
void UseBufferObjects(IDocumentFrame* frame, bool on);
/// With `on` the frame leaves out of a drawn object of many triangles that
/// are small on the screen (under a pixel each on average) those that
/// cover no pixel centre: they would draw nothing. Only where nothing but
/// the pixels the triangles cover can tell: fixed functions, affine
/// matrices, filled polygons without smoothing or multisampling, the
/// render mode GL_RENDER, no count of primitives running. The picture is
/// the same as with `on` false. On at first.
void SkipTrianglesBetweenPixels(IDocumentFrame* frame, bool on);

}  // namespace zrapi
