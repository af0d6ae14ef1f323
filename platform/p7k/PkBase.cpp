// Reference counting of the kernel's objects.
#include "platform/p7k/PkBase.h"

int PkRefItem::Release() const {
  if (useCount_.load() <= 0) {
    delete this;
    return 0;
  }
  return --useCount_;
}

void PkRefItem::DropRef(const PkRefItem* item) {
  if (item && item->DecRef() <= 0) delete item;
}
