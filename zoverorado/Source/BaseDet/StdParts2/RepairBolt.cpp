// The repair bolt's record.
#include "BaseDet/StdParts2/RepairBolt.h"

#include "BaseDet/StdParts2/StdPart2.h"

// Stores and restores six bare sizes without Code, so writing and reading must list them in the
// same order.
void TRepairBolt::toStream(TKmfData& S) const
{
  StdPart2::WriteRecord(S, *this, false, {X, Depth, Len, Radius, UpperLen, UpperRadius});
}

void TRepairBolt::fromStream(TKmfData& S)
{
  StdPart2::ReadRecord(S, *this, false, {&X, &Depth, &Len, &Radius, &UpperLen, &UpperRadius});
}
