// The host-API modeler's annotations: roughness signs, form-tolerance frames
// with their leaders, datum designations, view pointers and baseline 3D
// dimensions.
#include "Service/ModelerApi/drModelerAPI.h"

namespace drApi {

// Puts a roughness sign at (x, y) with up to three texts. As in drBase and drWPointer, the
// finished sign becomes CurDrawingObject, and the call does nothing while output is on.
void TModelerApi::drRough(const Real& x, const Real& y, const Real& Fi, zrRoughSignEnum Tz, const Str& S1,
                          const Str& S2, const Str& S3)
{
  if (isOutput())
    return;
  zrapi::IRoughPtr sign = CreateHostObject(
    R3->Symbols2DContainer, [](const ISymbols2DContainerPtr& C) { return C->GetRoughs(); },
    [](const zrapi::IRoughsPtr& Roughs) { return Roughs->Add(); },
    [&](const zrapi::IRoughPtr& Sign) {
      Sign->SetX(x);
      Sign->SetY(y);
      zrapi::IRoughParamsPtr params{Sign};
      // Leaves just this lambda, with the position set and no sign parameters.
      if (!params)
        return;
      params->SetSignType(Tz);
      params->SetArrowType(true);
      // The first of two updates. Shelf, leader, angle and texts are set after it, so the update
      // in the last lambda is needed to bring them in.
      Sign->Update();
      params->SetShelfShown(true);
      params->SetLeaderLength(20.0);
      params->SetAngle(Fi);
      const Str* texts[] = {&S1, &S2, &S3};
      // S1, S2 and S3 go to texts 0, 1 and 2; a text the sign does not offer is passed over.
      for (int i = 0; i < 3; ++i)
        if (ITextPtr text = params->GetRoughText(i))
          text->SetStr(ToWide(*texts[i]));
    },
    [](const zrapi::IRoughPtr& Sign) { Sign->Update(); });
  // When nothing was made, the previous current object stays.
  if (sign)
    R2->CurDrawingObject = IDrawingObjectPtr(sign);
}

void TModelerApi::drForm(const Real& x, const Real& y, Integer Tip, Integer S1, const Str& S2, const Str& S3)
{
  if (isOutput() || !R3->Symbols2DContainer)
    return;
  zrapi::ITolerancesPtr frames = R3->Symbols2DContainer->GetTolerances();
  ITolerancePtr frame = frames ? frames->Add() : nullptr;
  if (!frame)
    return;
  R2->APrevCommand.Add(cmForm);
  // Kept for drSupportForm, which adds leaders to this frame. A later drForm replaces it, so the
  // leaders of one frame have to be drawn before the next frame is begun.
  Assign(R3->Tolerance, frame);
  if (zrapi::IBranchsPtr branchs{frame}) {
    branchs->SetX0(x);
    branchs->SetY0(y);
  }
  if (zrapi::IToleranceParamPtr params{frame}) {
    params->SetBasePointPos(8);
    if (zrapi::ITablePtr table = params->GetTable()) {
      // Two columns are added so that the row can hold the three texts, in cells 0, 1 and 2. A
      // cell that is not there is skipped.
      table->AddColumn(-1, 1);
      table->AddColumn(-1, 1);
      const Str texts[] = {Str(S1), S2, S3};
      for (int i = 0; i < 3; ++i) {
        zrapi::ITableCellPtr cell = table->GetCell(0, i);
        if (ITextPtr text = cell ? cell->GetText() : nullptr)
          text->SetStr(ToWide(texts[i]));
      }
    }
  }
  frame->SetArrowType(0, 2);
  frame->SetBranchPosition(0, 8);
  frame->SetArrowType(1, 2);
  frame->SetBranchPosition(1, 2);
  // Comes after the table, arrows and branch positions, so one update covers them all.
  frame->Update();
}

// Adds a leader ending at (x, y) to the frame last made by drForm, and does nothing when there is
// none.
void TModelerApi::drSupportForm(const Real& x, const Real& y, Integer Top, Integer Twx)
{
  if (isOutput() || !R3->Tolerance)
    return;
  if (zrapi::IBranchsPtr branchs{R3->Tolerance})
    branchs->AddBranchByPoint(-1, x, y);
}

void TModelerApi::drBase(const Real& x, const Real& y, const Real& dx, const Real& dy, const Str& S)
{
  if (isOutput())
    return;
  zrapi::IBasePtr base = CreateHostObject(
    R3->Symbols2DContainer, [](const ISymbols2DContainerPtr& C) { return C->GetBases(); },
    [](const zrapi::IBasesPtr& Bases) { return Bases->Add(); },
    [&](const zrapi::IBasePtr& Base) {
      Base->SetX1(x);
      Base->SetY1(y);
      // dx and dy are offsets from the first point, not coordinates: x = 10 with dx = 5 puts X2 at
      // 15.
      Base->SetX2(x + dx);
      Base->SetY2(y + dy);
      Base->SetStyle(1);
      if (ITextPtr text = Base->GetText())
        text->SetStr(ToWide(S));
    },
    [](const zrapi::IBasePtr& Base) { Base->Update(); });
  if (base)
    R2->CurDrawingObject = IDrawingObjectPtr(base);
}

void TModelerApi::drWPointer(const Real& x1, const Real& y1, const Real& x2, const Real& y2, const Real& Xt,
                             const Real& Yt, const Real& Hs, const Real& Ksu, const Real& Fch, const Str& S)
{
  if (isOutput())
    return;
  zrapi::IViewPointerPtr pointer = CreateHostObject(
    R3->Symbols2DContainer, [](const ISymbols2DContainerPtr& C) { return C->GetViewPointers(); },
    [](const zrapi::IViewPointersPtr& Pointers) { return Pointers->Add(); },
    [&](const zrapi::IViewPointerPtr& Pointer) {
      Pointer->SetX1(x1);
      Pointer->SetY1(y1);
      Pointer->SetX2(x2);
      Pointer->SetY2(y2);
      Pointer->SetXt(Xt);
      Pointer->SetYt(Yt);
      // The text goes in through AddLineText because Hs has to go with it; drBase sets its string
      // directly.
      AddLineText(Pointer->GetText(), S, Hs);
    },
    [](const zrapi::IViewPointerPtr& Pointer) { Pointer->Update(); });
  if (pointer)
    R2->CurDrawingObject = IDrawingObjectPtr(pointer);
}

void TModelerApi::drDimL3D(const IModelObjectPtr& A, const IModelObjectPtr& P)
{
  zrapi::ISymbols3DContainerPtr symbols{R3->Part};
  zrapi::ILineDimensions3DPtr dimensions{symbols};
  if (!R3->Part || !dimensions)
    return;
  zrapi::IBaseLineDimension3DPtr dimension = dimensions->Add(zrapi::o3d_baselineDimension3D);
  if (!dimension)
    return;
  // The two objects are given through the collection, which takes the dimension as its first
  // argument, and this must precede the update.
  dimensions->SetObjects(dimension.Get(), A.Get(), P.Get());
  dimension->Update();
  // A dimension is a 3D object, so it goes to Obj3D and into the open macro, not to
  // CurDrawingObject.
  R3->Obj3D = IModelObjectPtr(dimension);
  R3->AMacroObject3D.Add(IZelmarAPIObjectPtr(dimension));
}

}  // namespace drApi
