// Helpers of the kernel modeler tests: a kernel that records what the
// modeler hands it and can be told to fail, the messages shown, and figures
// of bodies.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Service/Core/Messager.h"
#include "Service/P7K/drModelerP7K.h"

#include "platform/p7k/PkSolid.h"

namespace p7ktest {

/// Calls the kernel layer and records the values it was handed; each
/// operation can be made to answer a chosen code or to throw instead.
class TProbeKernel : public P7K::TKernelP7K
{
public:
  PkResultType Extrusion(const PkSweptData& data, const PkVector3D& direction, const ExtrusionValues& values,
                         const PkSNameMaker& operNames, const PArray<PkSNameMaker>& contourNames,
                         PkSolid*& result) override
  {
    Extrusions.push_back(values);
    ExtrusionNames.push_back(operNames);
    if (ExtrusionFails) {
      result = nullptr;
      return rt_Error;
    }
    const PkResultType code = TKernelP7K::Extrusion(data, direction, values, operNames, contourNames, result);
    if (result && Made)
      result = Made(result);
    return code;
  }
  PkResultType Revolution(const PkSweptData& data, const PkAxis3D& axis, const RevolutionValues& values,
                          const PkSNameMaker& operNames, const PArray<PkSNameMaker>& contourNames,
                          PkSolid*& result) override
  {
    Revolutions.push_back(values);
    if (RevolutionThrows)
      throw std::runtime_error("revolution");
    return TKernelP7K::Revolution(data, axis, values, operNames, contourNames, result);
  }
  PkResultType Boolean(PkSolid& solid1, PkeCopyMode mode1, PkSolid& solid2, PkeCopyMode mode2,
                       const PkBooleanOperationParams& params, PkSolid*& result) override
  {
    ++Booleans;
    if (BooleanFails) {
      // A failing kernel that spoilt its operand on the way.
      solid1.Move(PkVector3D(100, 0, 0));
      result = nullptr;
      return rt_Error;
    }
    if (BooleanThrows)
      throw std::runtime_error("boolean");
    return TKernelP7K::Boolean(solid1, mode1, solid2, mode2, params, result);
  }

  PkResultType Evolution(const PkEvolutionShellParams& params, PkSolid*& result) override
  {
    Evolutions.push_back(params.values);
    return TKernelP7K::Evolution(params, result);
  }
  PkeStitchResType Stitch(const RPArray<PkSolid>& bodies, const PkShellStitchParams& params,
                          PkSolid*& result) override
  {
    ++Stitches;
    if (StitchThrows)
      throw std::runtime_error("stitch");
    return TKernelP7K::Stitch(bodies, params, result);
  }

  std::vector<ExtrusionValues> Extrusions;
  std::vector<PkSNameMaker> ExtrusionNames;
  std::vector<RevolutionValues> Revolutions;
  std::vector<EvolutionValues> Evolutions;
  Integer Booleans = 0;
  Integer Stitches = 0;
  bool StitchThrows = false;
  bool ExtrusionFails = false;
  bool RevolutionThrows = false;
  bool BooleanFails = false;
  bool BooleanThrows = false;
  /// Replaces every new extruded body (the kernel's body is handed in).
  std::function<PkSolid*(PkSolid*)> Made;
};

/// Counts the kernel's booleans of two bodies, its cuts of many tools and
/// the tools handed to them; with CutFails a cut of many tools fails,
/// leaving its operand as it was.
class TCountingKernel : public P7K::TKernelP7K
{
public:
  PkResultType Boolean(PkSolid& solid1, PkeCopyMode mode1, PkSolid& solid2, PkeCopyMode mode2,
                       const PkBooleanOperationParams& params, PkSolid*& result) override
  {
    ++Booleans;
    return TKernelP7K::Boolean(solid1, mode1, solid2, mode2, params, result);
  }
  PkResultType Cut(PkSolid& solid, PkeCopyMode mode, const RPArray<PkSolid>& tools,
                   const PkBooleanOperationParams& params, PkSolid*& result) override
  {
    ++Cuts;
    Tools += tools.Count();
    if (CutFails) {
      result = nullptr;
      return rt_Error;
    }
    return TKernelP7K::Cut(solid, mode, tools, params, result);
  }
  bool KeepsOperandOnFailure() const override { return true; }
  long Booleans = 0, Cuts = 0;
  std::size_t Tools = 0;
  bool CutFails = false;
};

/// Holds a kernel object the caller was handed for the rest of the scope
/// (one reference, dropped at its end).
template <class T>
class THeld
{
public:
  explicit THeld(T* Obj) : P(Obj)
  {
    if (P)
      P->AddRef();
  }
  THeld(const THeld&) = delete;
  THeld& operator=(const THeld&) = delete;
  ~THeld() { PkRefItem::DropRef(P); }

private:
  T* P;
};

/// Frees the bodies the modeler left to its caller (its current solid and
/// cutting tool) that nothing else holds, as the host does with the products
/// it does not keep. A saved body belongs to the body list and stays.
using P7K::ReleaseProducts;

/// A modeler whose caller-owned products nothing took are released with it.
class TReleasingModeler : public P7K::TModelerP7K
{
public:
  ~TReleasingModeler() override { ReleaseProducts(*this); }
};

/// A body that tells when it is destroyed.
class TTracedSolid : public PkSolid
{
public:
  TTracedSolid(const PkSolid& from, bool& destroyed)
    : PkSolid(from.GetShell()->Duplicate(), from), Destroyed(destroyed)
  {
    Destroyed = false;
  }
  ~TTracedSolid() override { Destroyed = true; }

private:
  bool& Destroyed;
};

/// Records the message boxes shown while it is registered.
class TMessageLog : public IMessageOutlets, public IMessageHost
{
public:
  TMessageLog() : Before(TMessager::SetOutlets(this)) {}
  ~TMessageLog() override { TMessager::SetOutlets(Before); }
  TMessageLog(const TMessageLog&) = delete;
  TMessageLog& operator=(const TMessageLog&) = delete;

  IMessageStatusBar* CurrentStatusBar() override { return nullptr; }
  IMessageHost* Host() override { return this; }
  void LiftBox(const TString& Text) override { Texts.push_back(Text.toUtf8()); }
  Boolean QuestionBox(const TString&, const TString&) override { return false; }

  std::vector<std::string> Texts;

private:
  IMessageOutlets* Before;
};

inline PkCube Box(const PkSolid* s)
{
  PkCube b;
  if (s)
    s->GetGabarit(b);
  return b;
}

}  // namespace p7ktest
