// TGImage: the OpenGL canvas of the 3D view. It draws at once (gi calls) in
// the current GL context, or records elements (dr calls) that DrawElements
// replays on every repaint; texts are drawn with the glyph font.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TColor.h"
#include "Service/Geom2D/Canvas2D.h"
#include "Service/GImage/FontGlif.h"
#include "Service/Mathemat3d/Mathemat3d.h"
#include "platform/zrapi/Base.h"

/// The canvas. Coordinates in model units (2D drawing in the plane z = 0 of
/// the current model-view matrix), angles in degrees. GL codes, counts and
/// pointers are passed as GL takes them (GLenum as unsigned, GLint and
/// GLsizei as int).
class TGImage : public TCanvas2D
{
public:
  using THWnd = void*;

  enum TypesGIElements : UInteger {
    eLineWidth = 0, eSetStyle, eColor, eColorStyle, eMtr, eMtr3D, eDeleteMtr, ePoint, eLine, eCircle, eArc,
    eRectAngle, eTextOut, eAxle, eBegin, eEnd, eVertex, ePointSize, eVertexPointer, eNormalPointer,
    eIndexPointer, eColorPointer, eEdgeFlagPointer, eEnableClientState, eDisableClientState, eDrawArrays,
    eDrawElements, eEnable, eDisable, ePolygonMode, eBlendFunc, ePoint3D, eLine3D, ePushState, ePopState,
    eSetScreenPlane
  };
  enum GICommands : Integer { cNone = 0, cRotate = 1, cScale = 2, cMove = 3 };

  /// One recorded element: its kind and the parameters of that kind.
  struct TGElement {
    TypesGIElements TE;
    union {
      struct { Byte cR, cG, cB; TPenStyles St; };
      struct { double W; };
      struct { double X, Y, Sc, A; };
      struct { double x1, y1, x2, y2, z1, z2; };
      struct { double xc, yc, R, Sa, Ea; };
      struct { double xt, yt, Angle, ht; TString* S; };  ///< S: the element's own copy
      struct { unsigned Tcode, Tcode2; };
      struct { double vX, vY, vZ; };
      struct { int size; unsigned atype; int stride; const void* data; };
      struct { unsigned mode; int first; int count; };
      struct { unsigned aarray; };
      struct { unsigned md; int cnt; int finish; unsigned typ; const void* Dat; };
      struct { unsigned face, fmode; };
      struct { bool LoadIdentity; };
      struct { double left, right, bottom, top, zNear, zFar; };
    };
  };

  /// The keys that matter to the mouse commands: the toggle key (Shift), the
  /// pick key (Ctrl) and the drag key (the left button).
  struct TMouseKeys {
    bool Toggle = false;
    bool Pick = false;
    bool Drag = false;

    /// As the host's pressed-keys interface reports them (none for null).
    static TMouseKeys From(const zrapi::IPressedKeysPtr& Keys);
  };

  static constexpr Integer MaxCountLElements = 524288;

  TFontGlif Font;
  THWnd Handle;
  void* Owner;
  /// The element store: allocated once, never grown, so that pointers into it stay valid.
  TArrayOf<TGElement> LElements;
  Integer CountLElement = 0;
  Integer CWidth = 0, CHeight = 0;
  int Viewport[4] = {0, 0, 0, 0};
  int prViewPort[4] = {0, 0, 0, 0};
  TMtr3D viewMatrix;  ///< projection matrix as last read (GL order)
  TMtr3D mtrMatrix;   ///< model-view matrix as last read
  bool V3D = true;
  GICommands Command = cNone;
  bool CommandWork = false;
  int X = 0, Y = 0;
  double Z = 0;
  double sX = 0, sY = 0, sZ = 0;
  double cX = 0, cY = 0, cZ = 0;
  double rX1 = 0, rX2 = 0, rY1 = 0, rY2 = 0, rZ1 = 0, rZ2 = 0;
  double XRot = 30, YRot = 70;
  double ClearRed = 1, ClearGreen = 1, ClearBlue = 1, ClearAlpha = 1;
  double Tx = 0, Ty = 0, Ta = 0, Th = 0, dTx = 0, dTy = 0;

  explicit TGImage(THWnd Handle = nullptr, void* Owner = nullptr);
  ~TGImage() override;
  TGImage(const TGImage&) = delete;
  TGImage& operator=(const TGImage&) = delete;

  /// The process-wide canvas (GI), made on first use.
  static TGImage& Instance();

  // Immediate drawing, in the current GL state --------------------------------
  void giLine(double x1, double y1, double x2, double y2);
  void giLine3D(double x1, double y1, double z1, double x2, double y2, double z2);
  /// A line loop of 16 (n + 1) segments, n = |R| / 10 truncated.
  void giCircle(double xc, double yc, double R);
  /// A line strip from Sa to Ea counter-clockwise of 8 n + 16 segments
  /// (n = |R| / 10 truncated); nothing above radius 1,000,000.
  void giArc(double xc, double yc, double R, double Sa, double Ea);
  void giRectAngle(double x1, double y1, double x2, double y2);
  void giRectAngleFill(double x1, double y1, double x2, double y2, double z);
  /// Text S with its baseline from (x, y), turned by Angle, height H (glyphs 0.85 H wide per unit).
  void giTextOut(double x, double y, double Angle, double H, const TString& S);
  void giMtr(double x, double y, double A, double S);
  void giMtr3D(double x, double y, double z, double S);
  void giDeleteMtr();
  /// Line width 1 and the style's stipple and colour.
  void giSetStyle(TPenStyles St);
  void giPushState(bool LoadIdentity);
  void giPopState();
  void giSetScreenPlane(double left, double right, double bottom, double top, double zNear, double zFar);

  // Recording ------------------------------------------------------------------
  // Each call records one element; a full store drops the element and says so
  // once in the debug trace.
  void drLineWidth(double W);
  void drStyle(TPenStyles St) override;
  void drColor(Byte red, Byte green, Byte blue) override;
  void drColorStyle(TColor Color, TPenStyles St);
  void drMtr(double x, double y, double A, double S);
  void drMtr3D(double x, double y, double z, double S);
  void drDeleteMtr();
  void drPoint(double x, double y);
  void drLine(double x1, double y1, double x2, double y2) override;
  /// Nothing for R = 0.
  void drCircle(double xc, double yc, double R) override;
  /// Nothing for R = 0; a negative R is kept as -R with the angles exchanged.
  void drArc(double xc, double yc, double R, double Sa, double Ea) override;
  /// Nothing when x1 = x2 or y1 = y2.
  void drRectAngle(double x1, double y1, double x2, double y2);
  /// Nothing for an empty S; the element keeps a copy of S.
  void drText(double x, double y, double Angle, double H, const TString& S) override;
  /// Red stippled axes of +-500.
  void drAxle();
  void drBegin(unsigned mode);
  void drEnd();
  void drVertex(double x, double y, double z);
  void drPointSize(double size);
  // The pointer elements keep the caller's arrays, which must live until drClear.
  void drVertexPointer(int size, unsigned type, int stride, const void* data);
  void drNormalPointer(unsigned type, int stride, const void* data);
  void drIndexPointer(int size, unsigned type, int stride, const void* data);
  void drColorPointer(int size, unsigned type, int stride, const void* data);
  void drEdgeFlagPointer(int stride, const void* data);
  void drEnableClientState(unsigned array);
  void drDisableClientState(unsigned array);
  void drDrawArrays(unsigned mode, int first, int count);
  void drDrawElements(unsigned mode, int count, unsigned type, const void* indices);
  void drEnable(unsigned cap);
  void drDisable(unsigned cap);
  void drPolygonMode(unsigned face, unsigned mode);
  void drBlendFunc(unsigned sfactor, unsigned dfactor);
  void drPoint3D(double x, double y, double z);
  void drLine3D(double x1, double y1, double z1, double x2, double y2, double z2);
  void drPushState(bool LoadIdentity);
  void drPopState();
  void drSetScreenPlane(double left, double right, double bottom, double top, double zNear, double zFar);
  /// Frees the text copies, empties the list, then loads the identity into
  /// the projection matrix of the current GL context and reads it back.
  void drClear();
  /// Replays the elements in recording order.
  void DrawElements();
  /// DrawElements (both flags are ignored).
  void glDraw(bool InitSequence = true, bool AddImage = false) { DrawElements(); }

  // View and state ---------------------------------------------------------------
  void SetHandle(THWnd) {}
  void ReSize() {}
  /// V3D = V; the rotation 30, -20 (V) or 0, 0; the clear colour.
  void Set3D(bool V, double R, double G, double B, double A);
  bool IsSet3D() const { return XRot != 0 || YRot != 0; }
  void drClearColor(double R, double G, double B, double A);
  /// A lit orthographic 3D scene of half-size k; End3D leaves it and restores
  /// the viewport and both matrices.
  void Begin3D(double k);
  void End3D();
  /// Fills the viewport with a vertical gradient from Down (bottom) to Up (top).
  void GradientBk(TColor Up, TColor Down);
  /// The model-view matrix becomes mtrMatrix moved by (dX, dY) and scaled by Sc.
  void SetDXYScale(double dX, double dY, double Sc);
  void SetCommand(GICommands c) { Command = c; }
  /// The mouse commands (x, y in window pixels, y from the top).
  void MouseDown(const TMouseKeys& Keys, int x, int y);
  void MouseMove(const TMouseKeys& Keys, int x, int y);
  void MouseUp(const TMouseKeys& Keys, int x, int y);
  /// The same with the keys the host reports.
  void MouseDown(const zrapi::IPressedKeysPtr& Keys, int x, int y) { MouseDown(TMouseKeys::From(Keys), x, y); }
  void MouseMove(const zrapi::IPressedKeysPtr& Keys, int x, int y) { MouseMove(TMouseKeys::From(Keys), x, y); }
  void MouseUp(const zrapi::IPressedKeysPtr& Keys, int x, int y) { MouseUp(TMouseKeys::From(Keys), x, y); }
  /// Loads and compiles the built-in glyph font once per canvas, in the
  /// current GL context; both arguments are ignored.
  void InitFont(const TString& FontName = TString(), Integer Height = 0);

private:
  TGElement* NewElement(TypesGIElements kind);
  void FreeTexts();
  void TakePosition(int x, int y);
  void ReadMatrices();
  void ReadModelView();
  void UnProject(double wx, double wy, double wz, double& ox, double& oy, double& oz) const;

  bool FullReported = false;
};

/// The process-wide canvas, made at load time.
extern TGImage& GI;
/// The default lower and upper colours of a gradient background.
inline constexpr TColor DnBkColor{0};
inline constexpr TColor UpBkColor{0xFFFFFFFE};
