// The in-view widgets a command opens over the 3D view: a button, a
// drop-down box over a choice list, an edit field bound to a program variable
// through its validator, the edit placed on a 3D dimension, the editor of a
// hot point and the tree editor of named parameters.
#pragma once

#include "Events/HotPointData.h"
#include "Events/WidgetOGL.h"
#include "Events/WindowOGL.h"
#include "Service/Core/TAdapter.h"
#include "Service/Core/TValidator.h"
#include "Service/Core/TVariablePtr.h"
#include "Service/Modeler/drModelerDim.h"

/// A label that acts when clicked: it signals its main owner and leaves the
/// keyboard focus where it was.
class TButton : public TLabelOGL
{
public:
  TButton(TBaseManager* iEditor, TWindowOGL* iOwner, const TString& iText) : TLabelOGL(iEditor, iOwner, iText) {}
  /// Selection under the mouse and the tip, as any window.
  bool MouseMove(const zrapi::IPressedKeysPtr& Keys, int x, int y) override
  {
    return TWindowOGL::MouseMove(Keys, x, y);
  }
  bool MouseDown(const zrapi::IPressedKeysPtr& Keys, int x, int y) override;
};

/// A drop-down box over a choice list: the focused (open) box lists the
/// items below itself, one row of its height each.
class TComboBox : public TLabelOGL
{
public:
  TComboBox(TBaseManager* iEditor, TWindowOGL* iOwner, TAdapter& iValue);

  void Draw2D(TGImage& gi) override;
  /// The arrow square at the right end.
  bool Contain(int x, int y) const override;
  /// Closed: as any window. Open: the row under the mouse becomes SubSelected.
  bool MouseMove(const zrapi::IPressedKeysPtr& Keys, int x, int y) override;
  /// Closed: opens (takes the focus). Open: sets the hovered item and closes.
  bool MouseDown(const zrapi::IPressedKeysPtr& Keys, int x, int y) override;
  /// The open list's row I at (x, y); -1 when the point is on no row.
  int RowAt(TGImage& gi, int x, int y) const;

  TAdapter& Value;
  int SubSelected = 0;
};

/// An edit field bound to a program variable; what is typed is checked key
/// by key by its validator, which shows its messages as the field's hints.
class TValidateEdit : public TWindowOGL
{
public:
  /// A child of Owner (or top-level), 50 x 24, unbound.
  TValidateEdit(TBaseManager* iEditor, TWindowOGL* iOwner);
  /// Top-level, anchored at P, 5 x 28; with an editor and a Delay above
  /// 25 ms it closes after Delay ms.
  TValidateEdit(TBaseManager* iEditor, const TPoint3D& P, int Delay);
  TValidateEdit(TBaseManager* iEditor, const TPoint3D& P, const TVariablePtr& iV, int Delay);
  ~TValidateEdit() override;

  /// Binds the variable and shows its value: a real with a range validator
  /// -2000 to 2000, an integer with 0 to 2000, a string or a Boolean as they
  /// are; any other kind leaves the field empty and unbound.
  void SetLink(const TVariablePtr& Value);
  /// Replaces (and deletes) the validator.
  void SetValidator(TValidator* iValidator);
  virtual Boolean IsValid(Boolean ReportError);
  virtual Boolean CanClose() { return Owner == nullptr; }
  /// The text; SetSelect puts the caret at its end; Refresh redraws the view.
  void SetText(const TString& iText, Boolean SetSelect = false, Boolean Refresh = false) override;
  void Draw2D(TGImage& gi) override;
  /// The editing keys (backspace, enter, escape, left, right, delete) and typing.
  bool OnKeyDown(std::int32_t& KeyCode, std::int32_t Flags, const zrapi::IPressedKeysPtr& Keys) override;
  /// Shows the new value of the bound variable.
  void VariableChanged(void* Pointer) override;

  TVariablePtr V;
  TValidator* Validator = nullptr;
  int BeginSelect = 0;
  int EndSelect = 0;

private:
  void Type(std::int32_t KeyCode);
};

/// An edit field on a 3D dimension: the dimension is drawn in the model
/// space and its value edited at its text point.
class TDimensionWnd3D : public TValidateEdit
{
public:
  TDimensionWnd3D(TDimension3D& iVD, TBaseManager* PM, const TMtr3D& iMtr, int Delay);

  /// The edit, for linear and radial dimensions only.
  void Draw2D(TGImage& gi) override;
  /// The dimension lines in blue; moves the text point (and the edit) to
  /// their middle. Nothing for other kinds.
  void Draw(TGImage& gi) override;

  TDimension3D& VD;
  TMtr3D Mtr;
};

/// The editor of a hot point: caption, a close button and one edit field
/// with its label per value, bound to the values themselves.
class THotPointEdit : public TWindowOGL
{
public:
  THotPointEdit(TBaseManager* iEditor, THotPointData& iHP, int Delay);
  ~THotPointEdit() override;

  void OnKillFocus() override;
  void OnSetFocus() override {}
  void OnDestroy() override;
  /// Keeps the editor open 4000 ms more.
  virtual void OnMouseMove(const zrapi::IPressedKeysPtr& Keys, int x, int y);
  /// The close button deletes the editor.
  void Sygnal(TWindowOGL* Sender, int Code, void* Data) override;

  THotPointData& HP;
  int dY = 24;
  TButton* CloseButton = nullptr;
};

/// A node of a parameter tree: a group (no variable) or a leaf editing V.
class TTreeNode
{
public:
  TTreeNode(const TString& iName, TTreeNode* iSubNode, TTreeNode* iNext)
    : Name(iName), SubNode(iSubNode), Next(iNext)
  {
  }
  /// A leaf; V is owned.
  TTreeNode(const TString& iName, TVariablePtr* iV, TTreeNode* iNext) : Name(iName), V(iV), Next(iNext) {}
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;
  /// Deletes the variable, the sub-nodes and the following siblings.
  virtual ~TTreeNode();

  TString Name;
  TTreeNode* SubNode = nullptr;
  TVariablePtr* V = nullptr;
  TTreeNode* Next = nullptr;
  bool Expanded = true;
  TLabelOGL* Label = nullptr;
  TWindowOGL* Edit = nullptr;
};

/// The label of a tree node: a click opens or closes its group.
class TTreeLabel : public TLabelOGL
{
public:
  TTreeLabel(TBaseManager* iEditor, TWindowOGL* iOwner, const TString& iText, TTreeNode* iNode)
    : TLabelOGL(iEditor, iOwner, iText), Node(iNode)
  {
  }
  bool MouseMove(const zrapi::IPressedKeysPtr& Keys, int x, int y) override
  {
    return TWindowOGL::MouseMove(Keys, x, y);
  }
  bool MouseDown(const zrapi::IPressedKeysPtr& Keys, int x, int y) override;

  TTreeNode* Node;
};

/// A tree of named parameters, one row each, groups collapsed at first.
class TTreeListEdit : public TWindowOGL
{
public:
  explicit TTreeListEdit(TBaseManager* iEditor);
  ~TTreeListEdit() override;

  /// Takes the tree (owned; the one held before is deleted) and builds its windows.
  virtual void SetTree(TTreeNode* iRootNode);
  /// The windows of a sibling list and, depth first, of its groups.
  virtual void SetTreeNode(TTreeNode* Node);
  virtual void TreeNodeDraw2D(TGImage& gi, TTreeNode* Node, bool Root);
  virtual bool NodeMouseMove(TTreeNode* Node, const zrapi::IPressedKeysPtr& Keys, int x, int y);
  virtual bool NodeMouseDown(TTreeNode* Node, const zrapi::IPressedKeysPtr& Keys, int x, int y);

  void Draw2D(TGImage& gi) override;
  bool MouseMove(const zrapi::IPressedKeysPtr& Keys, int x, int y) override;
  bool MouseDown(const zrapi::IPressedKeysPtr& Keys, int x, int y) override;

  TTreeNode* RootNode = nullptr;
  int dY = 25;
  int dX = 10;
  int cX = 0;
  int cY = 0;
  int LWidth = 150;
  int EWidth = 40;
  int EX = 250;
  int Count = 1024;
};
