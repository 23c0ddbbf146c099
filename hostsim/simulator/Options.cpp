/*
 * Reads the command line from left to right into an Options that starts with its defaults, so a
 * repeated option keeps its last value. Each value is converted by its own parser as it is met,
 * and the first mistake leaves through Fail as a usage Failure. Whether the required folder was
 * given is known only after the loop. Usage is independent of the parsing and fills the module's
 * file name into the help text.
 */
#include "Options.h"

#include <charconv>
#include <chrono>

#include "Failure.h"
#include "HostOs.h"

namespace hostsim {
namespace {

[[noreturn]] void Fail(const std::string& what) {
  throw Failure(Exit::usage, what + " (qp6-hostsim --help lists the options)");
}

int ParsePort(const std::string& text) {
  int port = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  // from_chars stops at the first character that is no digit, so comparing end with the text's end
  // refuses "80a". An empty text or a number too large for int sets ec, and 65536 fails the range.
  if (ec != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
    Fail("--port: '" + text + "' is not a port number from 0 to 65535");
  }
  return port;
}

// --body-time: milliseconds from 1 to 60000.
std::chrono::milliseconds ParseBodyTime(const std::string& text) {
  int ms = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
  if (ec != std::errc() || end != text.data() + text.size() || ms < 1 || ms > 60000) {
    Fail("--body-time: '" + text + "' is not a number of milliseconds from 1 to 60000");
  }
  return std::chrono::milliseconds(ms);
}

// The command line is UTF-8 on every system (os::Arguments).
std::filesystem::path PathFromUtf8(const std::string& text) {
  // The u8string makes the path read the bytes as UTF-8; from a plain string Windows would take
  // them in its own code page.
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The options that take a value; every one of them is followed by it.
bool TakesValue(const std::string& name) {
  for (const char* known :
       {"--module", "--orders", "--logs", "--config", "--port", "--get-through", "--body-time"})
    if (name == known) return true;
  return false;
}

GetRoute ParseRoute(const std::string& text) {
  if (text == "getHTTPContent") return GetRoute::content;
  if (text == "getHTTPContent2") return GetRoute::content2;
  // Fail does not return, so no route has to be returned here.
  Fail("--get-through: '" + text + "' is neither getHTTPContent nor getHTTPContent2");
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args,
                     const std::filesystem::path& executable) {
  Options options;
  options.module = executable.parent_path() / os::ModuleFileName();
  // Records that the option occurred, whatever its value, for the check after the loop.
  bool ordersGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    // Help returns at once and so works without --orders. A mistake further left is still reported
    // first, and in "--orders --help" the second word is taken as the folder.
    if (name == "--help" || name == "-h") {
      options.help = true;
      return options;
    }
    if (name == "--orders-as-stored") {
      options.answers = StoredAnswers::asStored;
      continue;
    }
    if (!TakesValue(name)) {
      Fail(name.starts_with("-") ? "unknown option '" + name + "'"
                                 : "unexpected argument '" + name + "'");
    }
    if (i + 1 >= args.size()) Fail(name + " needs a value");
    // Moves i onto the value, so the loop's own step continues with the next option; a value that
    // starts with "-" is accepted as it stands.
    const std::string& value = args[++i];
    if (name == "--module") {
      options.module = PathFromUtf8(value);
    } else if (name == "--orders") {
      options.orders = PathFromUtf8(value);
      ordersGiven = true;
    } else if (name == "--logs") {
      options.logs = PathFromUtf8(value);
    } else if (name == "--config") {
      options.config = PathFromUtf8(value);
    } else if (name == "--port") {
      options.port = ParsePort(value);
    } else if (name == "--get-through") {
      options.route = ParseRoute(value);
    } else if (name == "--body-time") {
      options.limits.requestReadTime = ParseBodyTime(value);
    }
  }
  if (!ordersGiven) Fail("--orders names the folder of orders to serve and is required");
  return options;
}

std::string Usage() {
  std::string text = R"(Usage: qp6-hostsim --orders DIR [options]

Loads the module as the QP6 host does and serves its HTTP interfaces on 127.0.0.1.

  --orders DIR        folder with one <external id>.xml file per order (required)
  --module FILE       the module to load (default: MODULE beside qp6-hostsim)
  --config FILE       host configuration file (default: built-in defaults)
  --logs DIR          folder of the module's log files (default: ./logs)
  --port N            port on 127.0.0.1 (default 8080; 0 picks a free one)
  --get-through NAME  getHTTPContent (default) or getHTTPContent2 for GET requests
  --body-time MS      how long a request's announced body may take to arrive, counted from
                      the request's first byte (default 5000; 1 to 60000)
  --orders-as-stored  hand the module each order file's bytes unchanged, unchecked at the
                      start (default: checked at the start, and handed over in UTF-8)
  --help              this text

Exit codes: 0 stopped by Ctrl-C or SIGTERM, 2 bad command line or configuration,
3 module missing, unloadable or refused, 4 cannot listen, 5 order folder or file unreadable,
130 a second Ctrl-C ended a stop that did not finish.
)";
  // The search is case-sensitive and finds the placeholder in the --module line, the first
  // "MODULE" in capitals. The 6 is its length; without the placeholder, replace would throw.
  text.replace(text.find("MODULE"), 6, os::ModuleFileName());
  return text;
}

}  // namespace hostsim
