// The host-API modeler's annotations: roughness signs, form-tolerance frames
// with their leaders, datum designations, view pointers and baseline 3D
// dimensions.
#include "Service/ModelerApi/drModelerAPI.h"

namespace drApi {

void TModelerApi::drRough(const Real& x, const Real& y, const Real& Fi, zrRoughSignEnum Tz, const Str& S1,
                          const Str& S2, const Str& S3)
{
  if (isOutput() || !R3->Symbols2DContainer)
    return;
  zrapi::IRoughsPtr roughs = R3->Symbols2DContainer->GetRoughs();
  zrapi::IRoughPtr sign = roughs ? roughs->Add() : nullptr;
  if (!sign)
    return;
  sign->SetX(x);
  sign->SetY(y);
  if (zrapi::IRoughParamsPtr params{sign}) {
    params->SetSignType(Tz);
    params->SetArrowType(true);
    sign->Update();
    params->SetShelfShown(true);
    params->SetLeaderLength(20.0);
    params->SetAngle(Fi);
    const Str* texts[] = {&S1, &S2, &S3};
    for (int i = 0; i < 3; ++i)
      if (ITextPtr text = params->GetRoughText(i))
        text->SetStr(ToWide(*texts[i]));
  }
  sign->Update();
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
  Assign(R3->Tolerance, frame);
  if (zrapi::IBranchsPtr branchs{frame}) {
    branchs->SetX0(x);
    branchs->SetY0(y);
  }
  if (zrapi::IToleranceParamPtr params{frame}) {
    params->SetBasePointPos(8);
    if (zrapi::ITablePtr table = params->GetTable()) {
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
  frame->Update();
}

void TModelerApi::drSupportForm(const Real& x, const Real& y, Integer Top, Integer Twx)
{
  if (isOutput() || !R3->Tolerance)
    return;
  if (zrapi::IBranchsPtr branchs{R3->Tolerance})
    branchs->AddBranchByPoint(-1, x, y);
}

void TModelerApi::drBase(const Real& x, const Real& y, const Real& dx, const Real& dy, const Str& S)
{
  if (isOutput() || !R3->Symbols2DContainer)
    return;
  zrapi::IBasesPtr bases = R3->Symbols2DContainer->GetBases();
  zrapi::IBasePtr base = bases ? bases->Add() : nullptr;
  if (!base)
    return;
  base->SetX1(x);
  base->SetY1(y);
  base->SetX2(x + dx);
  base->SetY2(y + dy);
  base->SetStyle(1);
  if (ITextPtr text = base->GetText())
    text->SetStr(ToWide(S));
  base->Update();
  R2->CurDrawingObject = IDrawingObjectPtr(base);
}

void TModelerApi::drWPointer(const Real& x1, const Real& y1, const Real& x2, const Real& y2, const Real& Xt,
                             const Real& Yt, const Real& Hs, const Real& Ksu, const Real& Fch, const Str& S)
{
  if (isOutput() || !R3->Symbols2DContainer)
    return;
  zrapi::IViewPointersPtr pointers = R3->Symbols2DContainer->GetViewPointers();
  zrapi::IViewPointerPtr pointer = pointers ? pointers->Add() : nullptr;
  if (!pointer)
    return;
  pointer->SetX1(x1);
  pointer->SetY1(y1);
  pointer->SetX2(x2);
  pointer->SetY2(y2);
  pointer->SetXt(Xt);
  pointer->SetYt(Yt);
  AddLineText(pointer->GetText(), S, Hs);
  pointer->Update();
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
  dimensions->SetObjects(dimension.Get(), A.Get(), P.Get());
  dimension->Update();
  R3->Obj3D = IModelObjectPtr(dimension);
  R3->AMacroObject3D.Add(IZelmarAPIObjectPtr(dimension));
}

}  // namespace drApi
