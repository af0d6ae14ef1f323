// The die's parameter tree: the inputs of the design and the main sizes of
// the die package, bound to the live values of the die model, for the
// package command's tree-list window.
#include <initializer_list>
#include <vector>

#include "Events/TPopUpEdit.h"
#include "VizIdav/DieSource/DieState/DieCfg.h"
#include "VizIdav/DieSource/DieState/DieObjects.h"
#include "VizIdav/DieSource/DieSet/DieBase.h"
#include "VizIdav/DieSource/DieSet/Slab.h"
#include "VizIdav/DieSource/StripParts/DiePlaneDirect.h"
#include "VizIdav/DieSource/StripParts/DieStepKnife.h"
#include "VizIdav/DieSource/StripParts/DieTail.h"
#include "VizIdav/DieSource/StripParts/StampLeaderPinBushing.h"

namespace {

/// A leaf: a caption bound to a real or to a choice list.
struct TLeaf {
  // The pointer is held as given and no text is copied here. The captions in DieTree are string
  // literals, which live as long as the program; a caption built at run time would have to outlive
  // the leaf.
  const char* Caption;
  // Each constructor sets one of Value and Choice and leaves the other null, and Bind relies on
  // that to tell the two kinds of leaf apart.
  Real* Value = nullptr;
  TEnum* Choice = nullptr;

  // The non-const reference refuses temporaries and constants, so a leaf can only take the address
  // of a live variable. The type of the bound variable picks the constructor: a Real fills Value,
  // a choice list fills Choice.
  TLeaf(const char* C, Real& V) : Caption(C), Value(&V) {}
  TLeaf(const char* C, TEnum& E) : Caption(C), Choice(&E) {}

  // Each call allocates a new TVariablePtr, which MakeBranches passes straight to the node it is
  // building.
  TVariablePtr* Bind() const
  {
    // Choice is tested first. A leaf made from a Real has it null and so passes on the address of
    // the number, not its present value.
    return Choice ? new TVariablePtr(*Choice) : new TVariablePtr(TVariablePtr::pvReal, Value);
  }
};

// Having no constructor lets the nested braces in DieTree fill Caption and then Leaves by
// position, so the order of these two fields matters.
struct TBranch {
  const char* Caption;
  std::vector<TLeaf> Leaves;
};

/// A list of nodes made from its last one back, each with the one after it
/// as its next sibling; a branch only after its whole list of children.
TTreeNode* MakeBranches(const std::vector<TBranch>& Branches)
{
  // Starting from null leaves the last branch without a next sibling, and an empty list returns
  // null.
  TTreeNode* next = nullptr;
  // A node takes its next sibling when it is constructed, so the later one must already exist. For
  // the task's two branches, "Пакет " is built first with no sibling, then "Параметры " with
  // "Пакет " after it.
  for (auto b = Branches.rbegin(); b != Branches.rend(); ++b) {
    // Reset for each branch; otherwise the last leaf of this branch would be chained to the leaves
    // of the branch built before it.
    TTreeNode* child = nullptr;
    for (auto l = b->Leaves.rbegin(); l != b->Leaves.rend(); ++l)
      child = new TTreeNode(Str(l->Caption), l->Bind(), child);
    next = new TTreeNode(Str(b->Caption), child, next);
  }
  // After the backward walk this is the node of the first branch, through which the others are
  // reached as siblings.
  return next;
}

}  // namespace

// Builds a new set of nodes on each call and returns the first of two top-level siblings. The real
// leaves point into the global part objects; ResetDieModel rebuilds those at the same addresses,
// so the bindings still reach the current parts after a reset.
TTreeNode* TDieCfg::DieTree()
{
  // Captions repeat between branches: "Габарит левый" stands under four of them, each time bound
  // to a different part. A caption identifies a value only together with its branch.
  TTreeNode* package = MakeBranches({
      {"Зона детали",
       {{"Зона детали X", ZoneDetail.LD.x},
        {"Зона детали Xr", ZoneDetail.RU.x},
        {"Зона детали Yd", ZoneDetail.LD.y},
        {"Зона детали Yu", ZoneDetail.RU.y}}},
      {"Контура",
       {{"Длина контуров вырубки", Tail.LenContoursCut}, {"Центр давления Х", Tail.X}, {"Центр давления У", Tail.Y}}},
      {"Матрица ",
       {{"Габарит левый", Slab.LD.x},
        {"Габарит нижний", Slab.LD.y},
        {"Габарит правый", Slab.RU.x},
        {"Габарит верхний", Slab.RU.y}}},
      {"Направляющая планка",
       {{"Габарит левый", PlaneDirect.Xl},
        {"Габарит правый", PlaneDirect.Xr},
        {"Габарит dX", PlaneDirect.dX},
        {"Габарит dY", PlaneDirect.dY},
        {"Габарит выпуск", PlaneDirect.LenAfterSlab},
        {"Винт Yu", PlaneDirect.ScrewYu},
        {"Винт Yd", PlaneDirect.ScrewYd},
        {"Винт радиус", PlaneDirect.ScrewRadius},
        {"Болт Yu", SocketScrewDn.RU.y},
        {"Болт Yd", SocketScrewDn.LD.y},
        {"Болт радиус", SocketScrewDn.Radius},
        {"Штифт Yu", SocketPinDn.RU.y},
        {"Штифт Yd", SocketPinDn.LD.y},
        {"Штифт радиус верхнего", SocketPinUp.Radius},
        {"Штифт радиус нижнего", SocketPinDn.Radius},
        {"Длина штифта верхнего", SocketPinUp.Len},
        {"Длина штифта нижнего", SocketPinDn.Len}}},
      {"Основание ",
       {{"Габарит левый", Base.LD.x},
        {"Габарит нижний", Base.LD.y},
        {"Габарит правый", Base.RU.x},
        {"Габарит верхний", Base.RU.y}}},
      {"Колонка направляющая",
       {{"Левая", ColumnDirect.LD.x},
        {"Нижняя", ColumnDirect.LD.y},
        {"Правая", ColumnDirect.RU.x},
        {"Верхняя", ColumnDirect.RU.y},
        {"Радиус", ColumnDirect.Radius},
        {"Длина Колонки", ColumnDirect.Len},
        {"Радиус втулки пос", ColumnPlug.Radius},
        {"Длина втулки", ColumnPlug.Len},
        {"Радиус бурта втулки", ColumnPlug.CollarRadius},
        {"Длина бурта втулки", ColumnPlug.CollarHeight}}},
      {"Толщины пакета",
       {{"Основание нижнее", Base.DnThickness},
        {"Плита нижняя", PlateDnThickness},
        {"Пуансонодержатель нижний", StampPuansonDnThickness},
        {"Буфер нижний", Bufer.DnThickness},
        {"Матрица/Прижим нижний", Slab.DnThickness},
        {"Прижим", SlabPress.Thickness},
        {"Матрица/Прижим верхний", Slab.UpThickness},
        {"Буфер верхний", Bufer.UpThickness},
        {"Пуансонодержатель", StampPuansonUpThickness},
        {"Плита Верхняя", PlateUpThickness},
        {"Основание верхнее", Base.UpThickness},
        {"Планка направляющая", PlaneDirect.Thickness},
        {"Прослойка", StampAirStratumThickness},
        {"Рабочий ход", DieLenMove},
        {"Высота", StampThickness}}},
      {"Шаговый нож",
       {{"Габарит левый", StepKnife.LD.x},
        {"Габарит правый", StepKnife.RU.x},
        {"Габарит нижний", StepKnife.LD.y},
        {"Габарит верхний", StepKnife.RU.y},
        {"Cut", StepKnife.Cut},
        {"Ширина", StepKnife.Width}}},
  });
  // Built before the task root, though shown after it, because the task root needs it as its next
  // sibling. Its own sibling is null, which ends the top level.
  TTreeNode* packageRoot = new TTreeNode(Str("Параметры пакета"), package, nullptr);

  TTreeNode* task = MakeBranches({
      {"Параметры ",
       {{"Толщина детали", DetailThickness},
        {"Зазор пуансон матрица", ZPuansonMatrytsya},
        {"Тип шагового ножа", StepKnife.Type}}},
      {"Пакет ",
       {{"Прижим (съемник)", TypePressDetail},
        {"Колонка", TypePlaceColumn},
        {"Колонка-Втулка", TypeColumn},
        {"Фиксация  колонки-втулки", FixColumn},
        {"Хвостовик", Tail.Type}}},
  });
  return new TTreeNode(Str("Задание для проектирования"), task, packageRoot);
}
