// A command's panel as the page the technological base adds its sizes to:
// the edits are bound to the sizes through the command's control bindings.
#pragma once

#include "Events/BaseManager.h"
#include "Service/mbInsert/TechnologicalBase.h"

class TCommandEditPage : public TEditValuePage
{
public:
  explicit TCommandEditPage(TBaseManager& iCommand) : Command(iCommand) {}

  /// A real edit on the command's current tab, bound to Value.
  void AddEditValue(const TString& Name, const TString& Hint, Real& Value, Boolean ReadOnly) override
  {
    Command.AddEditValue(Name, Hint, Value, ReadOnly);
  }
  /// Shows or hides the control bound to Value; nothing when none is.
  void SetVisible(const Real& Value, Boolean Visible) override { Command.APropertyVariable.SetVisible(&Value, Visible); }

  TBaseManager& Command;
};
