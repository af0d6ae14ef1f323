// The abstract 2D/3D modeler through which profiles, sketches, parts and
// drawings are built. Every primitive is left to the implementations (the
// host-API modeler, the kernel modeler, the recording modeler of the tests);
// the drawing part that plane geometry draws through (primitives, corners,
// capture) is TDrawer2D; the modeler adds the state its operations share.
#pragma once

#include "Service/Core/DString.h"
#include "Service/Core/TArray.h"
#include "Service/Core/TPointer.h"
#include "Service/Core/Types.h"
#include "Service/Geom2D/drDrawer2D.h"

class TContour;

/// Which implementation a modeler is.
enum TypeModeler : Integer { mUknown = 0, mAPI = 1, mP7K = 2 };

/// The state shared by the operations of one modeler.
class TRegistryModeler2D
{
public:
  /// The stack of capture contours (not owned); its top, when not null,
  /// receives every primitive drawn instead of a document or sketch.
  TArrayOf<TContour*> AContour = TArrayOf<TContour*>(8, 8);

  virtual ~TRegistryModeler2D() = default;
};

/// The abstract 2D modeler.
class TModeler2D : public TDrawer2D
{
public:
  TReferenceOf<TRegistryModeler2D> R2;

  /// Makes a registry of its own.
  TModeler2D();
  TModeler2D(const TModeler2D&) = delete;
  TModeler2D& operator=(const TModeler2D&) = delete;
  ~TModeler2D() override = default;

protected:
  TArrayOf<TContour*>& CaptureStack() const override { return R2->AContour; }
};

/// The abstract 3D modeler; parts and sketches are built through it.
class TModeler3D : public TModeler2D
{
public:
  virtual TypeModeler Is() const = 0;
};
