// Feeds arbitrary texts to the calculator: the bytes before the first line
// feed are a variable list, the rest is the expression.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Service/Core/TCalculator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const void* nl = std::memchr(data, '\n', size);
  const std::size_t split = nl ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nl) - data) : 0;
  TString list, expression;
  if (split > 0)
    list.Set(data, static_cast<UInteger>(split));
  const std::size_t from = nl ? split + 1 : 0;
  if (size > from)
    expression.Set(data + from, static_cast<UInteger>(size - from));

  TCalculator c;
  c.SetVariables(list);
  c.SetVariable(TString("K"), 0.5);
  (void)c.Calculate(expression);
  // A parsed expression evaluates again with other values.
  if (c.IsValid()) {
    c.SetVariable(TString("K"), 1.5);
    try {
      (void)c.Calculate();
    } catch (const TCalculatorException&) {
    }
  }
  Real value = 0;
  TCalculatorException error(TCalculatorException::et_Unknown);
  (void)c.Calculate(expression, value, &error);
  return 0;
}
