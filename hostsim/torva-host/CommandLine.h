// A small command-line reader: positional arguments, "--flag" switches and "--name value" options.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "hostsim/torva-host/Commands.h"

namespace torvahost {

class CommandLine {
  public:
    // flags: switches without a value; options: names that take a value. Anything else starting
    // with "--" is refused.
    CommandLine(const std::vector<String>& args, std::set<String> flags, std::set<String> options) {
        for (size_t i = 0; i < args.size(); ++i) {
            const String& a = args[i];
            if (a.rfind("--", 0) == 0) {
                if (flags.count(a)) {
                    flags_.insert(a);
                } else if (options.count(a)) {
                    if (i + 1 >= args.size()) throw UsageError{"option " + a + " needs a value"};
                    if (options_.count(a)) throw UsageError{"option " + a + " given twice"};
                    options_[a] = args[++i];
                } else {
                    throw UsageError{"unknown option " + a};
                }
            } else {
                positional_.push_back(a);
            }
        }
    }
    const std::vector<String>& Positional() const { return positional_; }
    bool Flag(const String& name) const { return flags_.count(name) > 0; }
    bool Has(const String& name) const { return options_.count(name) > 0; }
    String Option(const String& name, const String& def = String()) const {
        auto it = options_.find(name);
        return it == options_.end() ? def : it->second;
    }
    void ExpectPositional(size_t n, const char* what) const {
        if (positional_.size() != n) throw UsageError{String("expected ") + what};
    }

  private:
    std::vector<String> positional_;
    std::set<String> flags_;
    std::map<String, String> options_;
};

}  // namespace torvahost
