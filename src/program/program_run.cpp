/*
 * Gives typed access to the engine's variables by name. Nothing is cached here, so each read sees
 * what expressions or other routines stored last.
 */
#include "program/program_run.h"

#include "platform/screen/screen.h"
#include "platform/table/engine.h"

namespace tarnix::startup {

std::string ProgramRun::procedure() const {
  return procedures.empty() ? std::string("<startup>") : procedures.back();
}

std::string ProgramRun::text(std::string_view name) const {
  const auto value = engine.vars().get(name);
  // The type is tested before the accessor, which would raise "type mismatch"; a variable of
  // another type therefore reads like a missing one, here as "".
  return value && value->type() == 'C' ? value->as_text() : std::string();
}

bool ProgramRun::flag(std::string_view name) const {
  const auto value = engine.vars().get(name);
  return value && value->type() == 'L' && value->as_logical();
}

double ProgramRun::number(std::string_view name) const {
  const auto value = engine.vars().get(name);
  return value && value->type() == 'N' ? value->as_number() : 0.0;
}

void ProgramRun::set_text(std::string_view name, std::string_view value) {
  engine.vars().set(name, table::Value::text(std::string(value)));
}

void ProgramRun::set_flag(std::string_view name, bool value) {
  engine.vars().set(name, table::Value::logical(value));
}

void ProgramRun::set_number(std::string_view name, double value) {
  engine.vars().set(name, table::Value::number(value));
}

void ProgramRun::declare_public(std::string_view name) {
  engine.vars().declare_public(name);
}

void ProgramRun::colour(std::string_view variable) {
  // A missing or non-character variable hands an empty colour text to set_colour.
  screen.set_colour(text(variable));
}

}  // namespace tarnix::startup
