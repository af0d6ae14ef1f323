// The host-API modeler's composite drawing objects (texts, hatches, section
// lines, leaders, points, 3D polylines) with the cut-point buffer, and its
// macros, groups and colourings.
#include "Service/Geom2D/Elements.h"
#include "Service/ModelerApi/drModelerAPI.h"

namespace drApi {

namespace {

/// The command on top of the pending stack; an empty stack counts as cmNull.
TCommand TopCommand(const TArrayOf<TCommand>& Stack)
{
  return Stack.Count > 0 ? Stack[Stack.Count - 1] : cmNull;
}

}  // namespace

// Texts -------------------------------------------------------------------------------------------

void TModelerApi::AddLineText(const ITextPtr& Text, Str S, Real Height)
{
  if (!Text)
    return;
  zrapi::ITextLinePtr Line = Text->Add();
  zrapi::ITextItemPtr Item = Line ? Line->Add() : nullptr;
  if (!Item)
    return;
  // A height of zero or less leaves the font height the new item came with.
  if (Height > 0)
    if (zrapi::ITextFontPtr Font = Item->GetFont())
      Font->SetHeight(Height);
  Item->SetStr(ToWide(S));
  Item->Update();
}

void TModelerApi::drText(const Real& x, const Real& y, const Real& FStr, const Real& Hs, const Real& Ksu, Integer Fb,
                         const Str& S)
{
  // In output mode the text is captured and no host object is made. With a matrix active, the
  // point, angle and height are all converted first: angle 30 and height 5 under a matrix angle of
  // 90 and scale 2 are captured as 120 and 10.
  if (isOutput()) {
    if (isMtr()) {
      Real X = x, Y = y;
      R2->Transf2D.xyMtr(x, y, X, Y);
      CaptureText(X, Y, FStr + R2->Transf2D.AngleMtr(), Hs * R2->Transf2D.ScaleMtr(), S, Fb);
    } else {
      CaptureText(x, y, FStr, Hs, S, Fb);
    }
    return;
  }
  if (!R3->DrawingContainer)
    return;
  zrapi::IDrawingTextsPtr Texts = R3->DrawingContainer->GetDrawingTexts();
  zrapi::IDrawingTextPtr Text = Texts ? Texts->Add() : nullptr;
  if (!Text)
    return;
  Text->SetX(x);
  Text->SetY(y);
  Text->SetHeight(Hs);
  Text->SetAngle(FStr);
  AddLineText(ITextPtr(Text), S, Hs);
  Text->Update();
}

// Hatches and points ------------------------------------------------------------------------------

void TModelerApi::drHatch(Integer Tip, Real& FStr, Real& Shag)
{
  if (isOutput())
    return;
  zrapi::IHatchesPtr Hatches = R3->DrawingContainer ? R3->DrawingContainer->GetHatches() : nullptr;
  Assign(R3->Hatch, Hatches ? Hatches->Add() : nullptr);
  if (R3->Hatch) {
    R3->Hatch->SetKeepBoundaries(true);
    if (zrapi::IHatchParamPtr Param = zrapi::IHatchParamPtr(R3->Hatch)) {
      Param->SetStyle(Tip);
      Param->SetAngle(FStr);
      Param->SetStep(Shag);
    }
  }
  R3->BoundariesObject = R3->Hatch ? IBoundariesObjectPtr(R3->Hatch) : nullptr;
  // The command is pushed even when no hatch could be made, so the matching drEndObj pops this
  // entry and not that of an enclosing object.
  R2->APrevCommand.Add(cmHatch);
}

// What a point becomes depends on the innermost pending command: a branch of the open leader, a
// vertex of the open section line, or otherwise a separate point object.
void TModelerApi::drPoint(const Real& x, const Real& y)
{
  if (isOutput())
    return;
  switch (TopCommand(R2->APrevCommand)) {
    case cmShelf:
      if (zrapi::IBranchsPtr Branchs = zrapi::IBranchsPtr(R3->Leader))
        Branchs->AddBranchByPoint(-1, x, y);
      break;
    case cmCut:
      // Vertices wait here until drEndObj hands them to the section line in one call.
      R3->APoints.Add(TPoint2D(x, y));
      break;
    default:
      CreateHostObject(
          R3->DrawingContainer, [](const IDrawingContainerPtr& C) { return C->GetPoints(); },
          [](const zrapi::IPointsPtr& P) { return P->Add(); },
          [&](const zrapi::IPointPtr& P) {
            P->SetX(x);
            P->SetY(y);
            P->SetStyle(1);
          },
          [](const zrapi::IPointPtr& P) { P->Update(); });
      break;
  }
}

void TModelerApi::drPolyline3D(Boolean Closed)
{
  if (isOutput() || !R3->Part)
    return;
  R2->APrevCommand.Add(cmPolyline3D);
  zrapi::IAuxiliaryGeomContainerPtr Aux(R3->Part);
  zrapi::IPolyLinesPtr Lines = Aux ? Aux->GetPolyLines() : nullptr;
  Assign(R3->Polyline3D, Lines ? Lines->Add() : nullptr);
  if (R3->Polyline3D)
    R3->Polyline3D->SetClosed(Closed);
}

// Section lines and leaders -----------------------------------------------------------------------

void TModelerApi::drCut(const Real& Hs, const Real& Ksu, const Real& Fch, const Str& S, const Real& x1,
                        const Real& y1, Integer Napr1, const Real& x2, const Real& y2, Integer Napr2)
{
  if (isOutput() || !R3->Symbols2DContainer)
    return;
  zrapi::ICutLinesPtr Cuts = R3->Symbols2DContainer->GetCutLines();
  Assign(R3->CutLine, Cuts ? Cuts->Add() : nullptr);
  if (!R3->CutLine)
    return;
  // Only the sign of Napr1 matters: -1 gives true, while 0 and 1 give false.
  R3->CutLine->SetDirection(Napr1 < 0);
  R3->CutLine->SetX1(x1);
  R3->CutLine->SetY1(y1);
  R3->CutLine->SetX2(x2);
  R3->CutLine->SetY2(y2);
  R3->CutLine->SetDesignationShown(true);
  AddLineText(R3->CutLine->GetText(), S, Hs);
  R2->CurDrawingObject = IDrawingObjectPtr(R3->CutLine);
  // From here until drEndObj, drPoint collects vertices for this line and makes no point objects.
  R2->APrevCommand.Add(cmCut);
}

void TModelerApi::drShelf(zrLeaderSignEnum Tipz, const Real& x, const Real& y, zrShelfDirectionEnum Napr,
                          zrArrowEnum Tips, const Real& Hs1, const Real& Ksu1, const Real& Fch1, const Str& S1,
                          const Real& Hs2, const Real& Ksu2, const Real& Fch2, const Str& S2)
{
  if (isOutput() || !R3->Symbols2DContainer)
    return;
  zrapi::ILeadersPtr Leaders = R3->Symbols2DContainer->GetLeaders();
  Assign(R3->Leader, Leaders ? ILeaderPtr(Leaders->Add(zrapi::zrDrLeader)) : nullptr);
  if (!R3->Leader)
    return;
  R3->Leader->SetShelfDirection(Napr);
  if (zrapi::IBranchsPtr Branchs = zrapi::IBranchsPtr(R3->Leader)) {
    Branchs->SetX0(x);
    Branchs->SetY0(y);
  }
  if (ITextPtr Text = R3->Leader->GetText())
    Text->SetStr(ToWide(S1));
  R2->APrevCommand.Add(cmShelf);
}

// Finishes the innermost object begun by drHatch, drCut, drShelf, drPolyline3D or drColouring,
// using the command each of them pushed. In output mode the stack is left alone and only the hatch
// outline is ended.
void TModelerApi::drEndObj()
{
  if (isOutput()) {
    EndHatchOutline();
    return;
  }
  // The command is read before the pop removes it. An empty stack gives cmNull, which matches no
  // case, so an extra call changes nothing.
  const TCommand Command = TopCommand(R2->APrevCommand);
  if (R2->APrevCommand.Count > 0)
    R2->APrevCommand.Pop();
  switch (Command) {
    case cmCut:
      if (R3->CutLine) {
        // The host takes the vertices as one flat list, x before y: (1, 2) and (3, 4) become 1, 2,
        // 3, 4.
        std::vector<double> Points;
        for (Integer i = 0; i < R3->APoints.Count; ++i) {
          Points.push_back(R3->APoints[i].x);
          Points.push_back(R3->APoints[i].y);
        }
        R3->CutLine->SetPoints(Points);
        R3->CutLine->Update();
        R3->Obj3D = IModelObjectPtr(R3->CutLine);
        R2->CurDrawingObject = IDrawingObjectPtr(R3->CutLine);
        R3->CutLine = nullptr;
        // Without this the next section line would begin with the vertices of this one.
        R3->APoints.Clear();
      }
      break;
    case cmShelf:
      if (R3->Leader) {
        if (zrapi::IBaseLeaderPtr Base = zrapi::IBaseLeaderPtr(R3->Leader))
          Base->Update();
        R3->Leader = nullptr;
      }
      break;
    case cmPolyline3D:
      // The polyline stays pending.
      if (IModelObjectPtr Line = IModelObjectPtr(R3->Polyline3D))
        Line->Update();
      break;
    case cmForm:
      if (R3->Tolerance) {
        R3->Tolerance->Update();
        Assign(R3->Entity2D, IDrawingObjectPtr(R3->Tolerance));
        R3->Tolerance = nullptr;
      }
      break;
    case cmColouring:
      if (R3->Colouring) {
        R3->Colouring->Update();
        R3->Colouring = nullptr;
      }
      R3->BoundariesObject = nullptr;
      break;
    case cmHatch:
      if (R3->Hatch) {
        R3->Hatch->Update();
        // The boundaries pointer refers to the same hatch, so both are dropped together once it is
        // updated.
        R3->BoundariesObject = nullptr;
        R3->Hatch = nullptr;
      }
      break;
    default:
      break;
  }
}

// The cut-point buffer ----------------------------------------------------------------------------

void TModelerApi::NewCut()
{
  // The buffer and its count are reset together, because ACT uses the count to decide how much of
  // the buffer to keep.
  CutPoint.Clear();
  countCutPoint = 0;
}

void TModelerApi::ACT(const Real& x, const Real& y)
{
  TPoint2D P;
  // Points are stored already transformed, so DrawCut passes them on as they are.
  R2->Transf2D.xyMtr(x, y, P.x, P.y);
  // A count set below the buffer's size discards the tail before the new point is added. With 5
  // points stored and a count of 2, points 2 to 4 go, the new one takes index 2 and the count
  // becomes 3.
  if (countCutPoint >= 0 && countCutPoint < CutPoint.Count)
    CutPoint.Count = countCutPoint;
  CutPoint.Add(P);
  countCutPoint = CutPoint.Count;
}

void TModelerApi::DrawCut(const Str& S, Integer Direction)
{
  if (isOutput())
    return;
  const Integer n = countCutPoint;
  // A section line needs two points: with fewer none is drawn.
  if (n >= 2) {
    // The first and last points give the ends of the line. Then every point, ends included, goes
    // through drPoint, which stores it as a vertex because drCut left cmCut on top, and drEndObj
    // writes them to the host. Three points thus give ends 0 and 2 and vertices 0, 1 and 2.
    drCut(7.0, 1.0, 75.0, S, CutPoint[0].x, CutPoint[0].y, Direction, CutPoint[n - 1].x, CutPoint[n - 1].y,
          Direction);
    for (Integer i = 0; i < n; ++i)
      drPoint(CutPoint[i].x, CutPoint[i].y);
    drEndObj();
  }
  // Points are dropped even when there were too few to draw, so a lone point cannot leak into the
  // next line. The early return in output mode keeps them.
  NewCut();
}

// Macros --------------------------------------------------------------------------------------------

void TModelerApi::drMacro2D(Boolean AllLayer)
{
  // Both are cleared before the checks, so a caller finds null when no macro was opened.
  R3->MacroObj = nullptr;
  R3->Entity2D = nullptr;
  if (isOutput() || R3->Sketch || !R3->DrawingContainer)
    return;
  zrapi::IMacroObjectsPtr Macros = R3->DrawingContainer->GetMacroObjects();
  if (!Macros)
    return;
  R3->MacroObj = Macros->Add(1);
  if (!R3->MacroObj)
    return;
  // The macro goes on the stack and both containers are switched to it, so what is drawn next
  // lands inside the macro until drEndMacro switches them back.
  R3->AMacroObj.Begin(IZelmarAPIObjectPtr(R3->MacroObj));
  R3->DrawingContainer = IDrawingContainerPtr(R3->MacroObj);
  R3->Symbols2DContainer = ISymbols2DContainerPtr(R3->MacroObj);
  R3->Entity2D = IDrawingObjectPtr(R3->MacroObj);
}

void TModelerApi::drEndMacro()
{
  // AMacroObj converts to the macro on its top, which is null when none is open.
  IZelmarAPIObjectPtr Top = R3->AMacroObj;
  if (!Top) {
    R3->MacroObj = nullptr;
    R2->CurDrawingObject = nullptr;
    return;
  }
  IMacroObjectPtr Closed = IMacroObjectPtr(R3->AMacroObj.End());
  R3->MacroObj = Closed;
  if (Closed)
    Closed->Update();
  R3->Entity2D = IDrawingObjectPtr(Closed);
  // Read after End, the top is now the enclosing macro. For nested macros drawing continues in the
  // outer one, and after the outermost it returns to the view.
  R3->MacroObj = IMacroObjectPtr(IZelmarAPIObjectPtr(R3->AMacroObj));
  if (R3->MacroObj) {
    R3->DrawingContainer = IDrawingContainerPtr(R3->MacroObj);
    R3->Symbols2DContainer = ISymbols2DContainerPtr(R3->MacroObj);
  } else {
    R3->DrawingContainer = IDrawingContainerPtr(R3->View);
    R3->Symbols2DContainer = ISymbols2DContainerPtr(R3->View);
  }
  // The macro just closed, not the enclosing one, becomes the current object.
  R2->CurDrawingObject = IDrawingObjectPtr(Closed);
}

void TModelerApi::drSetMacro2DParam(TMemory::VUI8& V, Str fileName, Str libName, Integer Command, Boolean EE,
                                    const TMt& M)
{
  // This applies to the macro that is open now, so it has to come before drEndMacro. After that
  // MacroObj is the enclosing macro or null.
  if (!R3->MacroObj)
    return;
  if (zrapi::IUserParametersPtr Params = zrapi::IUserParametersPtr(R3->MacroObj)) {
    Params->SetLibraryFileName(ToWide(fileName));
    Params->SetModuleName(std::wstring());
    Params->SetCommandId(Command);
    Params->SetUserArray(std::vector<std::uint8_t>(V.begin(), V.end()));
  }
  R3->MacroObj->SetKind(1);
  R3->MacroObj->SetEditable(EE);
  R3->MacroObj->SetPlacement(0, 1, M[0], M[1], M[2]);
  R3->MacroObj->Update();
}

// Groups, regions, colourings ---------------------------------------------------------------------

void TModelerApi::drGroup(Boolean Temporary)
{
  // Cleared first, so a group that could not be opened shows as null and not as the previous
  // object.
  R2->CurDrawingObject = nullptr;
  R3->Obj = nullptr;
  if (isOutput() || !R3->IDoc2D)
    return;
  zrapi::IDrawingDocumentPtr Doc = zrapi::IDrawingDocumentPtr(R3->IDoc2D);
  zrapi::IDrawingGroupsPtr Groups = Doc ? Doc->GetDrawingGroups() : nullptr;
  IDrawingGroupPtr Group = Groups ? Groups->Add(Temporary, std::wstring()) : nullptr;
  if (!Group)
    return;
  Group->Open();
  R3->Obj = IZelmarAPIObjectPtr(Group);
  R2->CurDrawingObject = IDrawingObjectPtr(Group);
  // The stack tells drEndGroup whether a group is open, so only a group that was really opened is
  // added.
  R2->AGroup.Add(Group);
}

void TModelerApi::drEndGroup()
{
  R3->Entity2D = nullptr;
  // With no group open there is nothing to close.
  if (isOutput() || R2->AGroup.Count == 0)
    return;
  // Assigning null releases the reference that the popped slot held.
  R2->AGroup.Pop() = nullptr;
  if (!R3->IDoc2D)
    return;
  zrapi::IDrawingDocumentPtr Doc = zrapi::IDrawingDocumentPtr(R3->IDoc2D);
  // The group to close is the one the document reports as current, not the pointer popped above.
  IDrawingGroupPtr Group = Doc ? Doc->GetDrawingGroup() : nullptr;
  R3->Entity2D = IDrawingObjectPtr(Group);
  if (Group)
    Group->Close();
}

void TModelerApi::drClearRegion(std::int64_t Color)
{
  // Nothing is cleared on the host.
}

void TModelerApi::drColouring(std::int64_t Color)
{
  if (isOutput())
    return;
  zrapi::IColouringsPtr Colourings = R3->DrawingContainer ? R3->DrawingContainer->GetColourings() : nullptr;
  Assign(R3->Colouring, Colourings ? Colourings->Add() : nullptr);
  if (R3->Colouring) {
    R3->Colouring->SetColor(Color);
    R2->APrevCommand.Add(cmColouring);
  } else {
    // A placeholder keeps the stack in step: drEndObj pops it and does nothing, where otherwise it
    // would finish the enclosing object too early.
    R2->APrevCommand.Add(cmNull);
  }
}

}  // namespace drApi
