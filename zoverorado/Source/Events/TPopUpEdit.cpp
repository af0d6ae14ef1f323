/*
 * Draws small input widgets over a 3D view with OpenGL and turns mouse presses and keys into
 * changes of program variables. Presses rely on an earlier mouse move, which leaves the hovered
 * window in Select().Selected and the hovered list row in SubSelected. An edit field copies its
 * variable's value into its own text, works on that text key by key and writes it back on Enter.
 * Origin is a window's upper left corner and y grows upwards, so rows below it have negative
 * offsets. The tree places its rows while drawing, and hit tests use the places of the last
 * drawing.
 */
#include "Events/TPopUpEdit.h"

#include <GL/gl.h>

#include <cmath>

#include "Events/BaseManager.h"
#include "Service/Core/TRegistrator.h"

namespace {

using Keys = zrapi::IPressedKeysPtr;

/// A click on a window that acts at once (a button, a tree label): the
/// children are offered the press first; the window under the mouse then
/// acts, and afterwards neither holds the focus nor stays selected, so that
/// the next mouse moves are answered as over any other window. The focus
/// pointer stays where it was. Act may delete the window: it runs last.
template <class Fn>
bool Click(TWindowOGL& w, const Keys& K, int x, int y, Fn Act)
{
  // The children's origins are relative to this window, so they need the converted point; x and y
  // keep the caller's coordinates.
  int cx = x, cy = y;
  w.InCoordinateSystem(cx, cy);
  for (Integer i = 0; i < w.AChildWnd.Count; ++i)
    if (w.AChildWnd[i]->MouseDown(K, cx, cy))
      return true;
  // Selected is shared by all windows. If another one is under the mouse, false lets the caller
  // offer the press to its next window.
  if (TWindowOGL::Select().Selected != &w)
    return false;
  w.StateOff(TPropertyOGLWnd::seFocused | TPropertyOGLWnd::seSelected);
  Act();
  return true;
}

/// The height of a text row and its length, in pixels of a window H high.
double TextHeight(TGImage& gi, const TString& t, double H) { return gi.Font.Height(t, t.Length()) * H; }
// The font measures for a height of 1, so a measured length of 3.2 in a window 25 high gives 80
// pixels.
double TextLength(TGImage& gi, const TString& t, double H) { return gi.Font.Len(t, t.Length()) * H; }

/// Drawing over the model, whatever lies in front.
void OverTheModel()
{
  // With GL_ALWAYS each fragment passes the depth test and depth can still be written, which
  // OpenGL does not do while the test is disabled. Neither setting is restored here, so later
  // drawing inherits both.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_ALWAYS);
}

/// The text of an edit field or a drop-down box, h high and w long: on a
/// white field Margin wider all round while it has the focus; blue when
/// focused, red when only selected, else black.
void FieldText(TGImage& gi, const TWindowOGL& w, const TString& text, double h, double len, double Margin)
{
  const double x = w.Origin.x, y = w.Origin.y;
  if (w.IsFocused()) {
    glColor3ub(255, 255, 255);
    // With Origin.y = 100, h = 18 and Margin = 2 the white field spans y from 80 to 102, and the
    // text starts at 82.
    gi.giRectAngleFill(x, y - h - Margin, x + len + Margin, y + Margin, 0);
  }
  if (w.IsFocused())
    glColor3ub(0, 0, 255);
  else if (w.IsSelected())
    glColor3ub(255, 0, 0);
  else
    glColor3ub(0, 0, 0);
  gi.giTextOut(x, y - h, 0, w.Height, text);
}

}  // namespace

// Button -----------------------------------------------------------------------------------

bool TButton::MouseDown(const Keys& K, int x, int y)
{
  return Click(*this, K, x, y, [this] { MainOwner()->Sygnal(this, 0, nullptr); });
}

// Drop-down box ----------------------------------------------------------------------------

TComboBox::TComboBox(TBaseManager* iEditor, TWindowOGL* iOwner, TAdapter& iValue)
  : TLabelOGL(iEditor, iOwner, TString()), Value(iValue)
{
}

bool TComboBox::Contain(int x, int y) const
{
  // With Origin.x = 250, Width 40 and Height 25, as in the tree, the sensitive square runs from x
  // = 265 to 290 and 25 down from Origin.y.
  return Origin.x + Width - Height <= x && x <= Origin.x + Width && Origin.y - Height <= y && y <= Origin.y;
}

int TComboBox::RowAt(TGImage& gi, int x, int y) const
{
  if (x < Origin.x || x > Origin.x + Width)
    return -1;
  const double H = Height;
  const double h = TextHeight(gi, Value.Text(), H);
  // These are the same bands that Draw2D fills, measured from the same text; change both together,
  // or the row picked will differ from the row shown.
  for (int i = 0; i < Value.Count(); ++i)
    if (Origin.y - H * (i + 1) <= y && y <= Origin.y - h - H * i)
      return i;
  return -1;
}

void TComboBox::Draw2D(TGImage& gi)
{
  const TString text = Value.Text();
  OverTheModel();
  const double H = Height;
  const double h = TextHeight(gi, text, H);
  const double w = TextLength(gi, text, H);
  FieldText(gi, *this, text, h, w, 2);
  glBegin(GL_TRIANGLES);
  // A triangle pointing down, 4 pixels after the text. For w = 60 and H = 24 its upper corners are
  // at 64 and 80 and its tip at 72, relative to Origin.x.
  glVertex3d(Origin.x + w + 4, Origin.y - 4, -0.01);
  glVertex3d(Origin.x + w + H - 4, Origin.y - 4, -0.01);
  glVertex3d(Origin.x + w + H / 2, Origin.y - H + 4, -0.01);
  glEnd();
  if (!IsFocused())
    return;
  for (int i = 0; i < Value.Count(); ++i) {
    gi.giMtr3D(0, 0, 0.2, 1);
    glColor3ub(255, 255, 255);
    gi.giRectAngleFill(Origin.x, Origin.y - H * (i + 1), Origin.x + Width, Origin.y - h - H * i, -0.5);
    gi.giRectAngleFill(Origin.x, Origin.y - H * (i + 1), Origin.x + Width, Origin.y - h - H * i, 0.5);
    gi.giDeleteMtr();
    gi.giMtr3D(0, 0, 1, 1);
    glColor3ub(0, 0, 0);
    gi.giTextOut(Origin.x + 2, Origin.y - h - H * (i + 1) + 2, 0, H, Value[i]);
    gi.giDeleteMtr();
  }
}

bool TComboBox::MouseMove(const Keys& K, int x, int y)
{
  if (!IsFocused())
    return TWindowOGL::MouseMove(K, x, y);
  TDispatcherWnd3D* d = Dispatcher();
  // Row heights depend on the font, which is reached through the dispatcher; without one no row
  // can be found and the result is -1.
  SubSelected = d ? RowAt(d->GI, x, y) : -1;
  return SubSelected >= 0;
}

bool TComboBox::MouseDown(const Keys& K, int x, int y)
{
  if (!IsFocused())
    return TWindowOGL::MouseDown(K, x, y);
  // MouseMove leaves -1 when the mouse is off the rows, so a press there closes the box and
  // changes nothing.
  if (SubSelected != -1 && SubSelected < Value.Count()) {
    const TString item = Value[SubSelected];
    Value.Set(item);
    if (TBaseManager* pm = TBaseManager::CurrentProcessManager)
      pm->APropertyVariable.ChangeValue(&Value, -1);
    GetRegistrator().MarkEdit(&Value);
  }
  // The pick closes the box: it is the window under the mouse again, neither
  // open nor marked, so the next moves over it are handled as anywhere else.
  Focus().Focused = nullptr;
  Select().Selected = this;
  StateOff(seFocused | seSelected);
  Refresh();
  return false;
}

// Edit field -------------------------------------------------------------------------------

TValidateEdit::TValidateEdit(TBaseManager* iEditor, TWindowOGL* iOwner) : TWindowOGL(iEditor, iOwner)
{
  Height = defHeight;
  Width = 50;
}

TValidateEdit::TValidateEdit(TBaseManager* iEditor, const TPoint3D& P, int Delay) : TWindowOGL(iEditor, nullptr)
{
  Origin3D = P;
  Height = 28;
  Width = 5;
  // A Delay of 25 or less starts no timer, and the field then stays open until something else
  // closes it.
  if (Editor && Delay > 25)
    Editor->DispatcherWnd3D.Timer.Start(Id, Delay);
}

TValidateEdit::TValidateEdit(TBaseManager* iEditor, const TPoint3D& P, const TVariablePtr& iV, int Delay)
  : TValidateEdit(iEditor, P, Delay)
{
  SetLink(iV);
}

TValidateEdit::~TValidateEdit() { delete Validator; }

void TValidateEdit::SetValidator(TValidator* iValidator)
{
  // Setting the validator already held must return here, since the delete below would free the
  // very object being kept. The field owns its validator and gives it a pointer back to itself.
  if (iValidator == Validator)
    return;
  delete Validator;
  Validator = iValidator;
  if (Validator)
    Validator->Wnd = this;
}

void TValidateEdit::SetLink(const TVariablePtr& Value)
{
  // The kind decides both validator and text. A null data pointer gives an empty text, while an
  // unsupported kind also resets V, so nothing stays bound.
  V = Value;
  TString text;
  switch (V.Type) {
    case TVariablePtr::pvReal:
      SetValidator(new TLowRangeValidator(-2000.0, 2000.0));
      text = V.Ptr() ? TString(*V.PDataReal(), 2, true, 7) : TString();
      break;
    case TVariablePtr::pvInteger:
      SetValidator(new TLowRangeValidator(Integer(0), Integer(2000)));
      text = V.Ptr() ? TString(*V.PDataInteger()) : TString();
      break;
    case TVariablePtr::pvStr:
      text = V.Ptr() ? *V.PDataStr() : TString();
      break;
    case TVariablePtr::pvBoolean:
      text = V.Ptr() ? TString(static_cast<Boolean>(*V.PDataBoolean())) : TString();
      break;
    default:
      V = TVariablePtr();
      StateOff(seEdited);
      break;
  }
  SetText(text, true, false);
}

Boolean TValidateEdit::IsValid(Boolean ReportError)
{
  if (!Validator)
    return true;
  const TString copy(Text);
  return ReportError ? Validator->Valid(copy.PChar()) : Validator->IsValid(copy.PChar());
}

void TValidateEdit::SetText(const TString& iText, Boolean SetSelect, Boolean iRefresh)
{
  Text = iText;
  // The caret goes to the end on request, and also when the new text is too short for it: a caret
  // at 5 moves to 2 for the text "12". Otherwise it stays, which the editing keys rely on.
  if (SetSelect)
    BeginSelect = EndSelect = Text.Length();
  if (EndSelect > Text.Length())
    BeginSelect = EndSelect = Text.Length();
  if (iRefresh)
    Refresh();
}

void TValidateEdit::VariableChanged(void* Pointer)
{
  // Only a change of the bound variable itself, compared by address, reloads the field, and this
  // replaces text typed but not yet entered. A copy is passed because SetLink assigns its argument
  // to V.
  if (V.Ptr() && V.Ptr() == Pointer)
    SetLink(TVariablePtr(V));
}

void TValidateEdit::Draw2D(TGImage& gi)
{
  OverTheModel();
  const double H = Height;
  const double h = TextHeight(gi, Text, H);
  const double w = TextLength(gi, Text, H);
  FieldText(gi, *this, Text, h, w, 0.1 * H);
  if (!IsFocused())
    return;
  // The caret stands after the first EndSelect characters. It is a sliver 1 pixel wide, leaning 15
  // degrees and half a window height long: for H = 28 its top is about 3.6 to the right and 13.5
  // up.
  const double x0 = Origin.x + gi.Font.Len(Text, EndSelect) * H;
  const double y0 = Origin.y - h;
  const double s = std::sin(15 * M_PI / 180) * H / 2;
  const double c = std::cos(15 * M_PI / 180) * H / 2;
  glColor3ub(255, 0, 0);
  glBegin(GL_LINE_LOOP);
  glVertex2d(x0, y0);
  glVertex2d(x0 + 1, y0);
  glVertex2d(x0 + 1 + s, y0 + c);
  glVertex2d(x0 + s, y0 + c);
  glEnd();
}

bool TValidateEdit::OnKeyDown(std::int32_t& KeyCode, std::int32_t Flags, const Keys& K)
{
  if (!Editor)
    return true;
  // The closing timer belongs to the top-level window, so a key typed in a child field must stop
  // its main owner's timer, or the whole editor could close during typing.
  Editor->DispatcherWnd3D.Timer.Delete(MainOwner()->Id);
  TString t = Text;
  switch (KeyCode) {
    case wk_BACK:
      // Edits are made on the copy t and the caret is moved before SetText. With "123" and the
      // caret at 2, backspace leaves "13" and the caret at 1.
      if (EndSelect > 0) {
        t.Remove(EndSelect - 1, 1);
        BeginSelect = EndSelect = EndSelect - 1;
        SetText(t, false, true);
      }
      return true;
    case wk_RETURN:
      StateOff(seFocused | seEdited);
      Refresh();
      // Enter is the key that writes to the variable; Escape below reads the variable's text back
      // instead and drops what was typed.
      V.Let(Text);
      return false;
    case wk_ESCAPE:
      SetText(V.GetText(), true, true);
      StateOff(seFocused | seEdited);
      return false;
    case wk_LEFT:
      if (EndSelect > 0)
        --EndSelect;
      BeginSelect = EndSelect;
      Refresh();
      return true;
    case wk_RIGHT:
      if (EndSelect < Text.Length())
        ++EndSelect;
      BeginSelect = EndSelect;
      Refresh();
      return true;
    case wk_DELETE:
      if (EndSelect < Text.Length()) {
        t.Remove(EndSelect, 1);
        SetText(t, false, true);
      }
      return true;
    default:
      Type(KeyCode);
      return true;
  }
}

void TValidateEdit::Type(std::int32_t KeyCode)
{
  Editor->DispatcherWnd3D.Timer.Delete(Id);
  TChar ch = static_cast<TChar>(KeyCode & 0xFF);
  if (KeyCode == 189)
    ch = '-';
  else if (KeyCode == 16)
    ch = '+';
  TString t = Text;
  // The character is tried on a copy, so a refusal leaves Text untouched and only the caret has to
  // step back. Typing 5 into "12" at caret 1 tries "152" with the caret at 2; if refused, "12" and
  // caret 1 remain.
  t.Insert(EndSelect, ch);
  StateOn(seEdited);
  ++EndSelect;
  BeginSelect = EndSelect;
  // A value is shown right-aligned after blanks: they are not typed input.
  if (!Validator || Validator->IsValidInput(t.PChar(), true)) {
    SetText(t, false, true);
    return;
  }
  --EndSelect;
  BeginSelect = EndSelect;
  TString hint;
  hint.SetUtf8("Недопустимый символ");
  THintOGL::Hint(Editor, Origin3D, hint, 50, -12, 2000);
}

// Dimension edit ---------------------------------------------------------------------------

TDimensionWnd3D::TDimensionWnd3D(TDimension3D& iVD, TBaseManager* PM, const TMtr3D& iMtr, int Delay)
  : TValidateEdit(PM, iVD.T, Delay), VD(iVD), Mtr(iMtr)
{
  // A dimension with a registered variable edits that variable, with its comment as the tip and
  // its Delta. Otherwise the field is bound directly to the dimension's own value VD.V.
  if (TIdVariable* p = GetRegistrator().Get(VD.VId)) {
    SetTips(p->Comment);
    TVariablePtr v(p->Type, p->Ptr());
    v.Delta = p->Delta;
    SetLink(v);
  } else {
    TString tip;
    tip.SetUtf8("* справочно");
    SetTips(tip);
    SetLink(TVariablePtr(TVariablePtr::pvReal, &VD.V));
  }
}

void TDimensionWnd3D::Draw2D(TGImage& gi)
{
  if (VD.Type == TDimension3D::tdLinear || VD.Type == TDimension3D::tdRadial)
    TValidateEdit::Draw2D(gi);
}

void TDimensionWnd3D::Draw(TGImage& gi)
{
  auto line = [&gi](const TPoint3D& a, const TPoint3D& b) { gi.giLine3D(a.x, a.y, a.z, b.x, b.y, b.z); };
  if (VD.Type == TDimension3D::tdLinear) {
    TPoint3D A(VD.P11), B(VD.P12);
    A.Mtr(Mtr);
    B.Mtr(Mtr);
    TPoint3D A1(A), B1(B);
    // The end points go through Mtr first, then 25 along VD.AY. Points (0,0,0) and (100,0,0) with
    // AY = (0,1,0) and a neutral Mtr give a line at y = 25 and the text at (50,25,0).
    A1.Move(VD.AY, 25);
    B1.Move(VD.AY, 25);
    OverTheModel();
    glColor3ub(0, 0, 255);
    line(A, A1);
    line(B, B1);
    line(A1, B1);
    VD.T.Set((A1.x + B1.x) / 2, (A1.y + B1.y) / 2, (A1.z + B1.z) / 2);
  } else if (VD.Type == TDimension3D::tdRadial) {
    TPoint3D A(VD.P11);
    A.Mtr(Mtr);
    TPoint3D A1(A);
    // The line is as long as the value itself, so it follows each edit of VD.V; the text sits 2
    // beyond its end.
    A1.Move(VD.AX, VD.V);
    OverTheModel();
    glColor3ub(0, 0, 255);
    line(A, A1);
    VD.T = A1;
    VD.T.Move(VD.AX, 2);
  } else {
    return;
  }
  // The edit is anchored at the text point, so it follows the dimension whenever that is drawn.
  Origin3D = VD.T;
}

// Hot-point editor -------------------------------------------------------------------------

namespace {
/// A child placed at the rectangle x1..x2, y1..y2 of its editor.
template <class W>
W* Place(W* w, double x1, double y1, double x2, double y2)
{
  w->Set(TRect2D(TPoint2D(x1, y1), TPoint2D(x2, y2)));
  return w;
}
}  // namespace

THotPointEdit::THotPointEdit(TBaseManager* iEditor, THotPointData& iHP, int Delay)
  : TWindowOGL(iEditor, nullptr), HP(iHP)
{
  Width = 204;
  SetBackClr(clWhite);
  MaskOff(mdBackground);
  Place(new TLabelOGL(iEditor, this, HP.Caption), 21, -27, 162, -3)->MaskOff(mdBackground);
  TString close;
  close.SetUtf8("[X]");
  CloseButton = Place(new TButton(iEditor, this, close), 163, -27, 182, -3);
  CloseButton->MaskOn(mdSelectable);
  for (Integer i = 0; i < HP.Count; ++i) {
    // Rows are 24 high with a gap of 1: the first spans -28 to -52, the second -53 to -77. Height
    // below must match: for two values it is 25 * 3 + 2 = 77.
    const double top = -28 - 25.0 * i, bottom = -52 - 25.0 * i;
    Place(new TValidateEdit(iEditor, this), 1, bottom, 61, top)->SetLink(HP[i]);
    Place(new TLabelOGL(iEditor, this, HP[i].Comment), 62, bottom, 182, top)->MaskOff(mdBackground);
  }
  Height = 25 * (HP.Count + 1) + 2;
  if (Editor) {
    if (Delay > 25)
      Editor->DispatcherWnd3D.Timer.Start(Id, Delay);
    Origin3D = HP.Origin;
  }
}

THotPointEdit::~THotPointEdit()
{
  // The manager's pointer is cleared only if it still names this editor; another one may have
  // taken its place.
  if (Editor && Editor->HotPointEdit == this)
    Editor->HotPointEdit = nullptr;
}

void THotPointEdit::OnKillFocus()
{
  if (Editor)
    Editor->DispatcherWnd3D.Timer.Delete(Id);
}

void THotPointEdit::OnDestroy()
{
  if (Editor)
    Editor->DispatcherWnd3D.Timer.Delete(Id);
}

void THotPointEdit::OnMouseMove(const Keys& K, int x, int y)
{
  if (Editor && Id != 0)
    Editor->DispatcherWnd3D.Timer.Start(Id, 4000);
}

void THotPointEdit::Sygnal(TWindowOGL* Sender, int Code, void* Data)
{
  // This runs inside the button's own Click, which touches no window afterwards. Nothing may use
  // the editor after this delete.
  if (Sender && Sender == CloseButton)
    delete this;
}

// Tree editor ------------------------------------------------------------------------------

TTreeNode::~TTreeNode()
{
  delete V;
  delete SubNode;
  // Siblings one after another, so that a long list does not nest the calls.
  TTreeNode* n = Next;
  Next = nullptr;
  while (n) {
    TTreeNode* following = n->Next;
    // The link is cut before the delete; otherwise that node's destructor would delete the
    // siblings this loop still has to visit.
    n->Next = nullptr;
    delete n;
    n = following;
  }
}

bool TTreeLabel::MouseDown(const Keys& K, int x, int y)
{
  return Click(*this, K, x, y, [this] {
    if (Node)
      Node->Expanded = !Node->Expanded;
    Refresh();
  });
}

TTreeListEdit::TTreeListEdit(TBaseManager* iEditor) : TWindowOGL(iEditor, nullptr) {}

TTreeListEdit::~TTreeListEdit() { delete RootNode; }

void TTreeListEdit::SetTree(TTreeNode* iRootNode)
{
  // The old tree's windows go with it.
  while (AChildWnd.Count > 0)
    delete AChildWnd[AChildWnd.Count - 1];
  delete RootNode;
  RootNode = iRootNode;
  cX = cY = 0;
  SetTreeNode(RootNode);
}

void TTreeListEdit::SetTreeNode(TTreeNode* Node)
{
  // cX and cY are shared through the recursion: cX is the indent, restored on leaving, and cY
  // grows by one row per node. The first label lies at (10, -25), and its first sub-node at (20,
  // -50).
  cX += dX;
  for (TTreeNode* n = Node; n; n = n->Next) {
    cY += dY;
    auto* label = new TTreeLabel(Editor, this, n->Name, n);
    label->Width = LWidth;
    label->Height = dY;
    label->MaskOff(mdBackground);
    label->Origin = {cX, -cY};
    n->Label = label;
    ++Count;
    if (!n->V) {
      n->Expanded = false;
      SetTreeNode(n->SubNode);
      continue;
    }
    TWindowOGL* edit = nullptr;
    switch (n->V->Type) {
      case TVariablePtr::pvReal:
      case TVariablePtr::pvInteger:
      case TVariablePtr::pvStr:
      case TVariablePtr::pvBoolean: {
        auto* e = new TValidateEdit(Editor, this);
        e->SetLink(*n->V);
        edit = e;
        break;
      }
      case TVariablePtr::pvAdapter:
        // The box keeps a reference to the adapter, so a null pointer gets no box and the row
        // shows its label alone.
        if (n->V->Ptr())
          edit = new TComboBox(Editor, this, *n->V->PAdapter());
        break;
      default:
        break;
    }
    if (edit) {
      edit->Width = EWidth;
      edit->Height = dY;
      edit->Origin = {EX, -cY};
      n->Edit = edit;
      ++Count;
    }
  }
  cX -= dX;
}

void TTreeListEdit::Draw2D(TGImage& gi)
{
  gi.giMtr(Origin.x, Origin.y, 0, 1);
  cX = cY = 0;
  glDisable(GL_DEPTH_TEST);
  TreeNodeDraw2D(gi, RootNode, true);
  glEnable(GL_DEPTH_TEST);
  gi.giDeleteMtr();
}

void TTreeListEdit::TreeNodeDraw2D(TGImage& gi, TTreeNode* Node, bool Root)
{
  if (!Node)
    return;
  const int callerY = cY;
  // Here cY runs downwards from 0 and counts only visible rows, so opening or closing a group
  // moves the rows after it. Labels and edits get their new origins before they are drawn.
  cX += dX;
  int lastTick = cY;
  for (TTreeNode* n = Node; n; n = n->Next) {
    cY -= dY;
    if (n->Label) {
      n->Label->Origin = {cX, cY};
      n->Label->Draw2D(gi);
    }
    glColor3ub(0, 0, 255);
    gi.giMtr(cX - 5, cY - 5, 0, 1);
    gi.giLine(-2, 0, dX, 0);
    if (n->SubNode) {
      gi.giRectAngle(-3, -3, 3, 3);
      // The two strokes make a plus in the box, shown while the group is closed.
      if (!n->Expanded) {
        gi.giLine(-3, 0, 3, 0);
        gi.giLine(0, -3, 0, 3);
      }
    }
    gi.giDeleteMtr();
    // Taken before the sub-nodes are drawn, because they move cY on; the vertical line must end at
    // this list's last node, not at its deepest descendant.
    lastTick = cY - 5;
    if (n->V) {
      if (n->Edit) {
        n->Edit->Origin.y = cY;
        n->Edit->Draw2D(gi);
      }
    } else if (n->Expanded) {
      TreeNodeDraw2D(gi, n->SubNode, false);
    }
  }
  glColor3ub(0, 0, 255);
  // At the root the line starts at the first row, at -30 for dY = 25; in a group it starts at the
  // group's own row, which callerY holds.
  const int from = Root ? callerY - dY - 5 : callerY - 5;
  gi.giLine(cX - 5, from, cX - 5, lastTick);
  cX -= dX;
}

bool TTreeListEdit::NodeMouseMove(TTreeNode* Node, const Keys& K, int x, int y)
{
  for (TTreeNode* n = Node; n; n = n->Next) {
    if (n->V) {
      if (n->Edit && n->Edit->MouseMove(K, x, y))
        return true;
    } else {
      if (n->Label && n->Label->MouseMove(K, x, y))
        return true;
      // Sub-nodes of a closed group are skipped: their windows still exist and keep the origins of
      // an earlier layout, so they could answer for rows now showing something else.
      if (n->Expanded && NodeMouseMove(n->SubNode, K, x, y))
        return true;
    }
  }
  return false;
}

bool TTreeListEdit::NodeMouseDown(TTreeNode* Node, const Keys& K, int x, int y)
{
  for (TTreeNode* n = Node; n; n = n->Next) {
    const bool label = n->Label && n->Label->MouseDown(K, x, y);
    if (label)
      return true;
    if (n->V) {
      if (n->Edit && n->Edit->MouseDown(K, x, y))
        return true;
    } else if (n->Expanded && NodeMouseDown(n->SubNode, K, x, y)) {
      return true;
    }
  }
  return false;
}

bool TTreeListEdit::MouseMove(const Keys& K, int x, int y)
{
  // The point is converted in place once for the whole tree, as labels and edits at every depth
  // are direct children of this window.
  InCoordinateSystem(x, y);
  return NodeMouseMove(RootNode, K, x, y);
}

bool TTreeListEdit::MouseDown(const Keys& K, int x, int y)
{
  InCoordinateSystem(x, y);
  return NodeMouseDown(RootNode, K, x, y);
}
