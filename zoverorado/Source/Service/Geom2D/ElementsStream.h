// Stream helpers shared by the sources of plane geometry (not a public header).
#pragma once

#include "Service/Core/KmfData.h"
#include "Service/Core/TArray.h"
#include "Service/Geom2D/Mathemat.h"

/// A count, then the points.
void WritePoints(TKmfData& S, const TArrayOf<TPoint2D>& A);
/// Reads what WritePoints wrote; a damaged count marks the stream as failed (false).
Boolean ReadPoints(TKmfData& S, TArrayOf<TPoint2D>& A);
/// A count, then the reals.
void WriteReals(TKmfData& S, const TAReal& A);
Boolean ReadReals(TKmfData& S, TAReal& A);
