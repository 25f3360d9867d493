#include "platform/windows/ScriptedRuntime.h"

#include "platform/windows/WindowNames.h"

#include <algorithm>

namespace {

const char* nomDe(ScriptInstruction::Kind k)
{
    using Kind = ScriptInstruction::Kind;
    switch (k) {
    case Kind::Answer: return "answer";
    case Kind::Yes: case Kind::No: return "yes/no";
    case Kind::Box: return "box";
    case Kind::File: return "file";
    case Kind::Preview: return "preview";
    default: return "";
    }
}

} // namespace

ScriptedRuntime::ScriptedRuntime(WindowScript script, std::filesystem::path descriptions)
    : ModelRuntime(std::move(descriptions)), script_(std::move(script))
{
    for (const std::string& nom : script_.switches)
        model().declareSwitch(nom);
}

const ScriptInstruction* ScriptedRuntime::pending() const
{
    return next_ < script_.instructions.size() ? &script_.instructions[next_] : nullptr;
}

void ScriptedRuntime::stop(const std::string& message, int line)
{
    failure_.emplace(message, line);
    throw *failure_;
}

void ScriptedRuntime::fail(const ScriptInstruction& i, const std::string& why)
{
    stop(describeInstruction(script_, i) + " : " + why, i.line);
}

void ScriptedRuntime::mismatch(int line, const std::string& why)
{
    for (const ScriptInstruction& i : script_.instructions)
        if (i.line == line)
            fail(i, why);
    stop(script_.file.filename().string() + ", ligne " + std::to_string(line) + " : " + why, line);
}

void ScriptedRuntime::check(const ScriptInstruction& i)
{
    WindowModel& m = model();
    OpenWindow* w = m.current();
    switch (i.kind) {
    case Kind::ExpectWindow:
        if (!w)
            fail(i, "aucune fenêtre n'est ouverte");
        if (!memeNom(w->code, i.name))
            fail(i, "la fenêtre courante est " + w->code);
        break;
    case Kind::ExpectField: {
        if (!w)
            fail(i, "aucune fenêtre n'est ouverte");
        const std::string valeur = m.field(i.name);
        if (valeur != i.value)
            fail(i, "le champ " + i.name + " de " + w->code + " affiche \"" + valeur + "\"");
        break;
    }
    case Kind::ExpectMessage: {
        const auto& messages = m.messages();
        const bool vu = std::any_of(messages.begin(), messages.end(), [&](const WindowMessage& msg) {
            return msg.text.find(i.value) != std::string::npos;
        });
        if (!vu) {
            std::string montres;
            for (const WindowMessage& msg : messages)
                montres += "\n  " + msg.kind + " : " + msg.text;
            fail(i, messages.empty() ? "aucun message n'a été affiché"
                                     : "aucun message affiché ne contient ce texte :" + montres);
        }
        break;
    }
    case Kind::ExpectFile: {
        std::error_code ec;
        const std::filesystem::path p = script_.resolve(i.value);
        if (!std::filesystem::is_regular_file(p, ec) || std::filesystem::file_size(p, ec) == 0)
            fail(i, "le fichier " + p.string() + (std::filesystem::exists(p, ec) ? " est vide" : " n'existe pas"));
        break;
    }
    default:
        break;
    }
}

void ScriptedRuntime::apply(const ScriptInstruction& i)
{
    OpenWindow* w = model().current();
    if (!w)
        fail(i, "aucune fenêtre n'est ouverte");
    // The control the user typed in or chose from last is the current one.
    w->focus = i.name;
    if (i.kind == Kind::Set) {
        model().setField(i.name, i.value);
        return;
    }
    WindowList* l = w->list(i.name);
    if (!l)
        fail(i, "la fenêtre " + w->code + " n'a pas de liste ni de table " + i.name);
    int ligne = i.number;
    if (i.contains) {
        const auto it = std::find_if(l->lines.begin(), l->lines.end(),
                                     [&](const std::string& t) { return t.find(i.value) != std::string::npos; });
        if (it == l->lines.end())
            fail(i, "aucune ligne de " + i.name + " ne contient ce texte");
        ligne = static_cast<int>(it - l->lines.begin()) + 1;
    } else if (ligne > l->size()) {
        fail(i, i.name + " n'a que " + std::to_string(l->size()) + " ligne(s)");
    }
    l->select(ligne, false);
}

const ScriptInstruction* ScriptedRuntime::take(std::initializer_list<Kind> kinds, bool entry,
                                               const std::string& what)
{
    if (failure_)
        throw *failure_;
    while (const ScriptInstruction* i = pending()) {
        if (i->isExpect()) {
            ++next_;
            check(*i);
            continue;
        }
        if (entry && (i->kind == Kind::Set || i->kind == Kind::Select)) {
            ++next_;
            apply(*i);
            continue;
        }
        if (std::find(kinds.begin(), kinds.end(), i->kind) == kinds.end()) {
            const char* attendu = nomDe(*kinds.begin());
            fail(*i, std::string("ne convient pas : le programme demande ") + what + " (" + attendu + " attendu)");
        }
        ++next_;
        return i;
    }
    return nullptr;
}

void ScriptedRuntime::afterEnd(const std::string& what)
{
    if (++answersAfterEnd_ > kReponsesApresFin)
        stop(script_.file.filename().string() + " : le script est terminé mais le programme demande encore "
                 + what + " (" + std::to_string(kReponsesApresFin) + " réponses par défaut déjà données)",
             0);
}

std::string ScriptedRuntime::entryWait()
{
    const OpenWindow* w = model().current();
    const std::string what = "une saisie dans la fenêtre " + (w ? w->code : std::string("(aucune)"));
    if (const ScriptInstruction* i = take({Kind::Answer}, true, what))
        return i->value;
    afterEnd(what);
    return "ESC";
}

bool ScriptedRuntime::askYesNo(const std::string& question)
{
    const std::string what = "une réponse oui/non à \"" + question + "\"";
    if (const ScriptInstruction* i = take({Kind::Yes, Kind::No}, false, what))
        return i->kind == Kind::Yes;
    afterEnd(what);
    return true;
}

std::string ScriptedRuntime::choosePicture(const std::string&)
{
    const auto chemin = nextFile("le choix d'une image (ChangerLogo)");
    return chemin ? chemin->string() : std::string();
}

std::optional<int> ScriptedRuntime::nextBox(const std::string& what)
{
    if (const ScriptInstruction* i = take({Kind::Box}, false, what))
        return i->number;
    afterEnd(what);
    return std::nullopt;
}

std::optional<std::filesystem::path> ScriptedRuntime::nextFile(const std::string& what)
{
    if (const ScriptInstruction* i = take({Kind::File}, false, what))
        return script_.resolve(i->value);
    afterEnd(what);
    return std::nullopt;
}

std::optional<ScriptedRuntime::PreviewStep> ScriptedRuntime::nextPreview(const std::string& what)
{
    if (const ScriptInstruction* i = take({Kind::Preview}, false, what)) {
        PreviewStep step;
        step.action = i->name;
        step.page = i->number;
        step.line = i->line;
        if (!i->value.empty() && (i->name == "pdf" || i->name == "word"))
            step.path = script_.resolve(i->value);
        return step;
    }
    afterEnd(what);
    return std::nullopt;
}

void ScriptedRuntime::finish()
{
    if (failure_)
        throw *failure_;
    while (const ScriptInstruction* i = pending()) {
        ++next_;
        if (!i->isExpect())
            fail(*i, "instruction non utilisée : la session s'est terminée avant");
        check(*i);
    }
}

ScriptedRuntime* activeScript()
{
    return dynamic_cast<ScriptedRuntime*>(&windowRuntime());
}
