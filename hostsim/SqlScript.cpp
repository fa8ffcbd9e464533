#include "hostsim/SqlScript.h"

namespace hostsim {

void RunScript(ora::Session& session, std::string_view name, std::string_view text) {
    std::vector<ora::ScriptStatement> statements;
    try {
        statements = ora::SplitScript(text);
    } catch (const ora::EScriptError& e) {
        throw EDatabaseError(String(name) + ":" + std::to_string(e.Line) + ": " + e.Message, e.ErrorCode);
    }
    for (const ora::ScriptStatement& st : statements) {
        try {
            session.Execute(st.Text);
        } catch (const EDatabaseError& e) {
            throw EDatabaseError(String(name) + ":" + std::to_string(st.Line) + ": " + e.Message,
                                 e.ErrorCode);
        }
    }
}

}  // namespace hostsim
