/*
 * Both answers are built by HostAnswer and returned as text that carries the XML declaration.
 */
#include "HostAnswers.h"

#include "HostAnswer.h"

namespace hostsim {

std::string OkAnswer() { return HostAnswer::Ok().WithDeclaration().Text(); }

std::string ErrorAnswer(std::string_view text, std::int32_t number) {
  return HostAnswer::Error(text, number).WithDeclaration().Text();
}

}  // namespace hostsim
