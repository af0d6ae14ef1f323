// The page of the geometry-copy command.
#include "VizIdav/DieSource/pmCommands/pmCopySurface2.h"

#include "Service/Core/Dictionary.h"
#include "Service/ModelerApi/drModelerAPI.h"

namespace {

// Runs the property page that edits the geometry-copy feature: faces to copy, placement, steps and
// angle. The page works on its own face list and four face references, loaded from the
// TDieCopyGeom instance by the constructor. ESelect and ControlCommand write them back after each
// accepted pick or button, so page and feature must be kept in step there. The placement mode
// decides whether the four placement faces and the angle or the target step apply.
Str Text(const char* Utf8) { return DC(TString(Utf8)); }

// An empty object counts as no face, so both selection handlers refuse it.
Boolean IsFace(const zrapi::IModelObjectPtr& Object)
{
  return Object && Object->GetModelObjectType() == zrapi::o3d_face;
}

/// The host model object of a wrapper; none for an empty one.
zrapi::IModelObjectPtr ModelObject(const zrapi::WrapSomething& W)
{
  // The wrapper is tested first so that an empty one gives a null pointer without going through
  // Transfer.
  return W.object ? zrapi::IModelObjectPtr(Z3D::Transfer(W)) : zrapi::IModelObjectPtr();
}

/// The wrapper of a host model object; empty for none.
zrapi::WrapSomething Wrap(const zrapi::IModelObjectPtr& O)
{
  return O ? Z3D::Transfer(zrapi::IZelmarAPIObjectPtr(O)) : zrapi::WrapSomething();
}

}  // namespace

// EMate edits DieCopyGeom.Mate in place through an int pointer, so TMate has to keep the size of
// int, and the DieCopyGeom reference must be bound before EMate is constructed.
TpmCopySurface2::TpmCopySurface2(Z3D::TUserObject& obj)
  : TpmUserObject3D(obj, Text("Копирование геометрии"), Text("Копирование геометрии гибочного пуансона"),
                    zrapi::pnEnterEscHelp, 38, Text("Параметры ")),
    DieCopyGeom(TDieCopyGeom::Instance()),
    EMate(Str(""), reinterpret_cast<int*>(&DieCopyGeom.Mate), false, &TDieCopyGeom::eTMate, false)
{
  // The stored faces are fetched before the controls are added, because the controls are bound to
  // these members.
  DieCopyGeom.RC.GetFrom(TDieCopyGeom::rfFaces, Faces);
  FaceSource = ModelObject(DieCopyGeom.wsFaceSource);
  FaceTarget = ModelObject(DieCopyGeom.wsFaceTarget);
  FaceSource2 = ModelObject(DieCopyGeom.wsFaceSource2);
  FaceTarget2 = ModelObject(DieCopyGeom.wsFaceTarget2);
  UseChooseManager(TE1);
  drApi::Selector.UnChooseAll();

  const Boolean ByFace = DieCopyGeom.Mate == TDieCopyGeom::mtFace;
  // The builders of the face controls translate their captions themselves.
  AddEditValue(Str("Поверхности"), Text("Поверхности для копирования"), Faces, false, true, TE1);
  // LastBinding gives the index of the newest binding, so it is read directly after the control is
  // added; a binding added in between would make ESelect store picks in the wrong field.
  mCopyFace = LastBinding();
  AddSeparator(nullptr, zrSeparatorDownName);
  // The list eTMate belongs to the class, not to this page, so its current item is set from this
  // feature before the control is built.
  TDieCopyGeom::eTMate.Current = DieCopyGeom.Mate;
  cbMate = AddEditValue(Text("Привязка"), Text("Привязка копирования"), EMate);
  AddEditObj(Str("Откуда"), Text("Грань исходной ЛСК"), Str("Поверхность 1"), FaceSource, ByFace, TE2, false);
  mFaceSource = LastBinding();
  AddEditObj(Str("Куда"), Text("Грань целевой ЛСК"), Str("Поверхность 2"), FaceTarget, ByFace, TE1, false);
  mFaceTarget = LastBinding();
  AddEditObj(Str("Откуда 2"), Text("Грань исходной ЛСК"), Str("Поверхность 3"), FaceSource2, ByFace, TE2, false);
  mFaceSource2 = LastBinding();
  AddEditObj(Str("Куда 2"), Text("Грань целевой ЛСК"), Str("Поверхность 4"), FaceTarget2, ByFace, TE1, false);
  mFaceTarget2 = LastBinding();
  AddEditValue(Text("Шаг"), Text("Шаг, на который нужно копировать геометрию"), DieCopyGeom.toStepOnStrip, 0, 7,
               false);
  AddEditValue(Text("Шагов"), Text("На сколько шагов копировать геометрию"), DieCopyGeom.CountStep, 0, 7, false);
  AddEditValue(Str("Вычесть"), Str("Вычесть от Полосы"), DieCopyGeom.NeedCutOfftheStrip, false, false);
  AddEditValue(Text("Угол"), Text("Угол доворота"), DieCopyGeom.Angle, false);

  // Step and angle exclude each other: the step shows unless placement is by face, the angle only
  // when it is. ShowPlacement repeats this rule after a change, so alter both together.
  APropertyVariable.SetVisible(&DieCopyGeom.toStepOnStrip, !ByFace);
  APropertyVariable.SetVisible(&DieCopyGeom.Angle, ByFace);
  RedrawPhantom();
}

// Drops the page's own references to host objects; the feature's wrappers are left as they are.
TpmCopySurface2::~TpmCopySurface2()
{
  cbMate = nullptr;
  FaceSource = nullptr;
  FaceTarget = nullptr;
  FaceSource2 = nullptr;
  FaceTarget2 = nullptr;
  Faces.Empty();
}

// Gives 0 when nothing is bound yet, the same value as for the first binding, so call it only
// after adding a control.
Integer TpmCopySurface2::LastBinding() const
{
  return APropertyVariable.Count > 0 ? APropertyVariable.Count - 1 : 0;
}

void TpmCopySurface2::SelectNext(Integer I)
{
  APropertyVariable.SetCheckState(I, true, zrapi::zrCheckCurrent);
}

void TpmCopySurface2::ShowPlacement()
{
  const Boolean ByFace = DieCopyGeom.Mate == TDieCopyGeom::mtFace;
  for (zrapi::IModelObjectPtr* Face : {&FaceSource, &FaceTarget, &FaceSource2, &FaceTarget2})
    APropertyVariable.ChangeValue(Face, ByFace, false, nullptr, -1);
  APropertyVariable.SetVisible(&DieCopyGeom.toStepOnStrip, !ByFace);
  APropertyVariable.SetVisible(&DieCopyGeom.Angle, ByFace);
}

// The placement list is handled first, then the spin range is checked, and only what passes
// reaches the general binding code.
Boolean TpmCopySurface2::ChangeControlValue(zrapi::IPropertyControlPtr Control)
{
  // The placement list is read here rather than by its binding, which
  // would take an unknown text for the first item.
  if (cbMate && zrapi::IsSameObject(zrapi::IPropertyListPtr(Control), cbMate)) {
    const Integer Position = EMate.Index(drApi::ToStr(cbMate->GetCurrentText()));
    // The range check comes before the cast, so a text that gives no valid position leaves Mate
    // unchanged.
    if (Position >= 0 && Position < TDieCopyGeom::mtCount)
      DieCopyGeom.Mate = static_cast<TDieCopyGeom::TMate>(Position);
    ShowPlacement();
    SelectNext(mCopyFace);
    return true;
  }
  // A spin edit refuses a value outside its range.
  if (zrapi::IPropertySpinEditPtr Spin = Control) {
    double Min = 0, Max = 0;
    Spin->GetRange(Min, Max);
    const int Value = Spin->GetValue();
    // Both limits are allowed: with a range of 0 to 7, 7 passes and 8 is refused.
    if (Value < Min || Value > Max) {
      // The bound variable has not been touched yet, so it still holds the earlier number when its
      // address is handed to ChangeValue. A control without a binding is simply refused.
      const Integer I = APropertyVariable.Sender(Control);
      if (I >= 0)
        APropertyVariable.ChangeValue(APropertyVariable[I].Ptr(), -1);
      return false;
    }
  }
  return APropertyVariable.ChangeControlValue(Control);
}

Boolean TpmCopySurface2::ControlCommand(zrapi::IPropertyControlPtr Control, std::int32_t Button)
{
  if (!APropertyVariable.ControlCommand(Control, Button))
    return false;
  if (APropertyVariable.ControlIs(zrapi::IZelmarAPIObjectPtr(Control), &Faces)) {
    DieCopyGeom.RC.SetFrom(TDieCopyGeom::rfFaces, Faces);
  } else {
    // All four faces are written back without asking which control sent the command; the untouched
    // ones get the same face again, and a cleared one becomes an empty wrapper.
    DieCopyGeom.wsFaceSource = Wrap(FaceSource);
    DieCopyGeom.wsFaceTarget = Wrap(FaceTarget);
    DieCopyGeom.wsFaceSource2 = Wrap(FaceSource2);
    DieCopyGeom.wsFaceTarget2 = Wrap(FaceTarget2);
  }
  // Button 0 reports false even though the feature has been updated above.
  return Button != 0;
}

Boolean TpmCopySurface2::ECanSelect(zrapi::IModelObjectPtr Object)
{
  return IsFace(Object) && APropertyVariable.CanSelect(Object);
}

// Stores the pick in the feature field that matches the active control, then moves on: source,
// target, second source, second target, and back to the faces to copy.
Boolean TpmCopySurface2::ESelect(zrapi::IModelObjectPtr Object)
{
  if (!IsFace(Object) || !APropertyVariable.Select(Object))
    return false;
  const Integer Into = APropertyVariable.Selected;
  if (Into == mCopyFace) {
    // The first face fixes the body: one face sets wsBody if it is empty, a second leaves it
    // alone, and emptying the list clears it so that the next first face chooses again.
    if (Faces.Count == 1 && !DieCopyGeom.wsBody.object)
      DieCopyGeom.wsBody = Wrap(zrapi::IModelObjectPtr(Faces.GetBody7(0)));
    else if (Faces.Count == 0)
      DieCopyGeom.wsBody = zrapi::WrapSomething();
    DieCopyGeom.RC.SetFrom(TDieCopyGeom::rfFaces, Faces);
  } else if (Into == mFaceSource) {
    DieCopyGeom.wsFaceSource = Wrap(FaceSource);
    // The move to the next control happens only if a face is now held; when the pick left the
    // field empty, it stays current for another try.
    if (FaceSource)
      SelectNext(mFaceTarget);
  } else if (Into == mFaceTarget) {
    DieCopyGeom.wsFaceTarget = Wrap(FaceTarget);
    if (FaceTarget)
      SelectNext(mFaceSource2);
  } else if (Into == mFaceSource2) {
    DieCopyGeom.wsFaceSource2 = Wrap(FaceSource2);
    if (FaceSource2)
      SelectNext(mFaceTarget2);
  } else if (Into == mFaceTarget2) {
    DieCopyGeom.wsFaceTarget2 = Wrap(FaceTarget2);
    if (FaceTarget2)
      SelectNext(mCopyFace);
  }
  // The phantom is redrawn last, once the feature holds the new selection.
  RedrawPhantom();
  return true;
}
