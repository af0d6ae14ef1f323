// Private to the headless host: a document's view: its frame with the
// offscreen GL paint cycle, and its externally tessellated objects.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/zrapi/process/EventsImpl.h"
#include "platform/zrapi/Frame.h"
#include "platform/zrapi/Tessellation.h"

namespace zrapi::detail {

class TessellationObject;
class TextObject;
struct GlContext;

class FrameObject final : public Object<IDocumentFrame> {
 public:
  FrameObject(std::shared_ptr<HostState> host, DocumentObject* doc);
  ~FrameObject() override;
  IDocumentFrameEventsPtr GetDocumentFrameEvents() override;
  void RefreshWindow() override;
  void UpdateWindow() override;
  bool GetClientRect(int& ldX, int& ruY, int& ruX, int& ldY) override;
  bool ProjectPoint(int mode, double x, double y, double z, int& px, int& py) override;
  bool GetViewRay(int x, int y, double& ox, double& oy, double& oz, double& dx, double& dy, double& dz) override;
  DocumentObject* OwnerDocument() override;

  FrameEventsObject& Events() { return *events_; }
  FrameCamera Camera;
  bool PaintOnRedraw = false;
  FrameCounts Counts;
  FrameImage Picture;
  bool Paint(std::string* error);
  /// Makes the frame's GL context current with the viewport and the
  /// camera's matrices, as the host does before it raises mouse events.
  bool PrepareForEvents();
  void Detach() { doc_ = nullptr; }
  /// False: draws from client arrays even where the context has buffer
  /// objects.
  bool BufferObjects = true;
  /// False: draws every triangle of a drawn object, those that cover no
  /// pixel centre too.
  bool SkipTriangles = true;

 private:
  bool MakeCurrent(std::string& error);
  void LoadCamera();
  /// The depth range that takes in the box (first corner, second corner).
  void FitDepth(const std::array<double, 6>& box);

  DocumentObject* doc_;
  std::array<double, 2> depth_{-1000, 1000};
  Ref<FrameEventsObject> events_;
  std::unique_ptr<GlContext> gl_;
};

class TessellationMngObject final : public Object<IExternalTessellationManager> {
 public:
  TessellationMngObject(std::shared_ptr<HostState> host, DocumentObject* doc)
      : Object(std::move(host)), doc_(doc) {}
  IExternalTessellationObjectPtr NewTessellationObject() override;
  IExternalTextObjectPtr NewTextObject() override;
  int Delete(const std::vector<int>& ids) override;
  int GetCount() override;
  DocumentObject* OwnerDocument() override;

  /// The live objects, in the order they were made.
  const std::vector<Ref<TessellationObject>>& Objects() const { return objects_; }
  const std::vector<Ref<TextObject>>& Texts() const { return texts_; }
  /// The live object with the id; null when there is none.
  LivingObject* Find(int id) const;
  void Detach();

 private:
  DocumentObject* doc_;
  std::vector<Ref<TessellationObject>> objects_;
  std::vector<Ref<TextObject>> texts_;
};

/// What drawn objects share: their record, their id and visibility, and
/// the document they are drawn in until they are deleted.
template <class I>
class DrawnObject : public Object<I> {
 public:
  DrawnObject(std::shared_ptr<HostState> host, DocumentObject* doc, int id, bool text)
      : Object<I>(std::move(host)), doc_(doc) {
    r_.Id = id;
    r_.Text = text;
  }
  void SetVisible(bool visible) override {
    this->Rec(I::Name, "SetVisible", {JournalBool(visible)});
    r_.Visible = visible;
  }
  bool GetVisible() override {
    this->Rec(I::Name, "GetVisible");
    return r_.Visible;
  }
  int GetId() override {
    std::size_t e = this->Rec(I::Name, "GetId");
    this->Result(e, std::to_string(r_.Id));
    return r_.Id;
  }
  int GetAPIObjectType() override { return zrObjectExternalTessellation; }
  DocumentObject* OwnerDocument() override { return doc_; }
  const TessellationRecord& Record() const { return r_; }
  /// Counts the changes of the record's triangle and line arrays: a frame
  /// keeps what it made of them while it stays the same.
  std::uint64_t Revision() const { return revision_; }
  void Detach() { doc_ = nullptr; }

 protected:
  DocumentObject* doc_;
  TessellationRecord r_;
  std::uint64_t revision_ = 1;
};

class TessellationObject final : public DrawnObject<IExternalTessellationObject> {
 public:
  TessellationObject(std::shared_ptr<HostState> host, DocumentObject* doc, int id)
      : DrawnObject(std::move(host), doc, id, false) {}
  bool SetTriangles(const std::vector<float>& points, const std::vector<int>& indices,
                    const std::vector<float>& normals, const std::vector<unsigned>& colors) override;
  void SetTrianglesSetting(int a, int b) override;
  bool SetPolyline(const std::vector<float>& points, const std::vector<int>& indices,
                   const std::vector<unsigned>& colors) override;
  void SetColors(const std::vector<unsigned>& colors) override;
  void SetLineWidths(const std::vector<int>& widths) override;
  void SetColor(int color, double ambient, double diffuse, double specularity, double shininess,
                double transparency, double emission) override;
  bool SetMatrix(const std::vector<double>& matrix) override;
  void SetNonScalable(bool on) override;
  void SetNonScalableWidth(bool on) override;
  void SetNonScalablePoints(bool on) override;
  void SetDisableDepthTest(bool on) override;
  void SetNonPickable(bool on) override;
  void Clear() override;
};

class TextObject final : public DrawnObject<IExternalTextObject> {
 public:
  TextObject(std::shared_ptr<HostState> host, DocumentObject* doc, int id)
      : DrawnObject(std::move(host), doc, id, true) {}
  bool SetTexts(const std::vector<std::wstring>& texts, const std::vector<double>& points,
                const std::vector<std::wstring>& fonts, int mode) override;
  void SetHorizontalAlign(int value) override;
  void SetVerticalAlign(int value) override;
  void SetTextStyle(int value) override;
};

}  // namespace zrapi::detail
