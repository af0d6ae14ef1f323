// Handles on the builders' part objects for the die's commands and operations,
// which include no builder's header: the fields of the parts that the
// package's page edits in place and the package operation sets, and the few
// calls the operations make on a part (the step knives' preview, the
// assembly's body, the specification sheet). The header names no builder
// class; DieDesign/DiePartHandles.cpp binds it to the part objects of
// DieObjects.h.
#pragma once

#include "BaseDet/StdParts1/LeaderPinBushing.h"
#include "Service/Core/TAdapter.h"
#include "Service/Core/Types.h"
#include "Service/Geom2D/Mathemat.h"

class TDetail;
class TModeler3D;
class TPlaceDetails;

/// The fields of the part objects the package's page edits in place (its
/// rows hold their addresses) and the package operation sets.
struct TDiePartFields {
  TEnum& TailType;                   ///< Tail.Type
  Real& TailX;                       ///< Tail.X
  Real& TailY;                       ///< Tail.Y
  TEnum& BaseType;                   ///< Base.Type
  TRect2D& BasePlan;                 ///< Base's outline
  Real& BaseDnThickness;             ///< Base.DnThickness
  Real& BaseUpThickness;             ///< Base.UpThickness
  TRect2D& SlabPlan;                 ///< Slab's outline
  Real& SlabDnThickness;             ///< Slab.DnThickness
  Real& SlabUpThickness;             ///< Slab.UpThickness
  Real& BuferDnThickness;            ///< Bufer.DnThickness
  Real& BuferUpThickness;            ///< Bufer.UpThickness
  Real& SlabPressThickness;          ///< SlabPress.Thickness
  Real& PlaneDirectThickness;        ///< PlaneDirect.Thickness
  TSocketLeaderPinBushing& ColumnPlug;  ///< ColumnPlug (its radii and collar)
  TEnum& StepFixType;                ///< StepFix.Type
};

/// The fields of the die model's part objects.
TDiePartFields DiePartFields();

/// The die's assembly (DieStamp) as a detail.
TDetail& DieAssembly();

/// Draws the specification sheet of Assembly when it is the die's assembly
/// (TDieStamp::dr2D_Spc); answers whether it was.
Boolean DrawDieSpecification(const TDetail& Assembly);

/// The step knives' sizes the strip's preview places their bodies by.
struct TStepKnifePreview {
  Real HeightCut = 0;  ///< StepKnife.HeightCut
  Real Cut = 0;        ///< StepKnife.Cut
  Real Width = 0;      ///< StepKnife.Width
};

/// The step knives of the strip's preview: binds StepKnife to the modeler M,
/// sizes it from the layout (TDieStepKnife::PreEvaluate) and builds both
/// knives' bodies (dr3D(0)); answers the sizes that place them.
TStepKnifePreview PreviewStepKnives(TModeler3D& M, TPlaceDetails& Layout);
