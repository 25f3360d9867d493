#pragma once

#include <set>
#include <string>

// The messages a print run has shown, so that each shows once however many
// times the run draws its documents (the preview, then each output, every
// one with documents made anew). The documents of a run share one; a
// document drawn alone has its own.
class MessagesImpression {
public:
    // True the first time the run asks for `message`.
    bool premiereFois(const std::string& message) { return montres_.insert(message).second; }

private:
    std::set<std::string> montres_;
};
