// Base drawing operations of the abstract modeler.
#include "Service/Modeler/drModeler.h"

#include "Service/Geom2D/Elements.h"

void TModeler2D::drItem(const TBasePoint* Item, Integer OutAtribute)
{
  if (!Item)
    return;
  const Integer attr = OutAtribute != 0 ? OutAtribute : Item->Atr;
  switch (Item->IsType()) {
    case tArc: {
      const auto* a = static_cast<const TArc*>(Item);
      drArc(a->x, a->y, a->Radius, a->A1, a->A2, attr, a->sense);
      break;
    }
    case tCircle: {
      const auto* c = static_cast<const TCircle*>(Item);
      drCircle(c->x, c->y, c->Radius, attr);
      break;
    }
    case tLineSeg: {
      const auto* s = static_cast<const TLineSeg*>(Item);
      drLine(s->x, s->y, s->xk, s->yk, attr);
      break;
    }
    default:
      break;
  }
}
