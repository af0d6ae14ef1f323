// The shortcuts onto the host-API modeler: each holds its own references
// to the host objects for the length of the call.
#include "Service/Z3D/drZelmar.h"

namespace drApi {

// Passes calls on to the shared modeler object MA and hands back its answers, adding no checks of
// its own. The parameters are references to the caller's smart pointers, so each function copies
// them first: the host objects then stay referenced until MA returns, even if the caller's
// variable is reset during the call.
Boolean drGetUserData(const IZelmarDocumentPtr& iDocument, const Str& NameData, TVUI8& Data,
                      const IZelmarAPIObjectPtr& Object)
{
  const IZelmarDocumentPtr document(iDocument);
  const IZelmarAPIObjectPtr object(Object);
  return MA.drGetUserData(document, NameData, Data, object);
}

Boolean drSetUserData(const IZelmarDocumentPtr& iDocument, const Str& NameData, const TVUI8& Data, Boolean NeedSave,
                      const IZelmarAPIObjectPtr& Object)
{
  const IZelmarDocumentPtr document(iDocument);
  const IZelmarAPIObjectPtr object(Object);
  return MA.drSetUserData(document, NameData, Data, NeedSave, object);
}

void drPlanePerpendEdgeVertex(const IModelObjectPtr& Edge, const IModelObjectPtr& Point)
{
  const IModelObjectPtr edge(Edge), point(Point);
  MA.drPlanePerpendEdgeVertex(edge, point);
}

Boolean drMate(MateConstraintType MT, const IModelObjectPtr& O1, const IModelObjectPtr& O2, Integer Direction,
               Integer Fixed, const Real& V, const Str& iExpresion)
{
  // Both copies are locals, so they are released after the result of MA.drMate has been formed.
  const IModelObjectPtr o1(O1), o2(O2);
  return MA.drMate(MT, o1, o2, Direction, Fixed, V, iExpresion);
}

void SetColor(const IModelObjectPtr& E, Integer Color, Real P)
{
  const IModelObjectPtr e(E);
  MA.SetColor(e, Color, P);
}

}  // namespace drApi
