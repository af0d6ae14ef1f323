// Private to the headless host: the expressions of its variables.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace zrapi::detail {

/// The value of `text`: numbers, names of variables (given by `lookup`,
/// which answers none for an unknown name), + - * /, unary minus and
/// brackets. None for a text it cannot read, an unknown name, a division by
/// zero or a value that is not finite.
std::optional<double> EvaluateExpression(const std::wstring& text,
                                         const std::function<std::optional<double>(const std::wstring&)>& lookup);

}  // namespace zrapi::detail
