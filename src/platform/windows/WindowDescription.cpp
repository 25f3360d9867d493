#include "platform/windows/WindowDescription.h"

#include "platform/windows/WindowNames.h"
#include "platform/windows/WindowRuntime.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

std::string texte(const nlohmann::json& objet, const char* cle)
{
    const auto it = objet.find(cle);
    return it != objet.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<WindowAction> actions(const nlohmann::json& racine, const char* cle)
{
    std::vector<WindowAction> out;
    const auto it = racine.find(cle);
    if (it == racine.end())
        return out;
    for (const auto& a : *it)
        out.push_back({texte(a, "label"), texte(a, "code")});
    return out;
}

} // namespace

const WindowField* WindowDescription::field(std::string_view name) const
{
    for (const WindowField& f : fields)
        if (memeNom(f.name, name))
            return &f;
    return nullptr;
}

std::optional<WindowDescription> loadWindowDescription(const std::filesystem::path& folder, const std::string& code)
{
    if (code.empty() || code.find_first_of("/\\") != std::string::npos || code.find("..") != std::string::npos)
        return std::nullopt;
    // Window codes are upper-cased by the gateway; the file may be named in any case.
    std::filesystem::path chemin;
    std::error_code ec;
    for (const auto& entree : std::filesystem::directory_iterator(folder, ec)) {
        const std::string nom = entree.path().filename().string();
        if (memeNom(nom, code + ".json")) {
            chemin = entree.path();
            break;
        }
    }
    if (chemin.empty())
        return std::nullopt;

    std::ifstream in(chemin, std::ios::binary);
    WindowDescription d;
    d.code = code;
    try {
        const nlohmann::json racine = nlohmann::json::parse(in);
        if (!racine.is_object())
            throw std::runtime_error("un objet JSON est attendu");
        d.title = texte(racine, "title");
        if (const auto it = racine.find("fields"); it != racine.end()) {
            for (const auto& f : *it) {
                WindowField champ{texte(f, "name"), texte(f, "kind"), texte(f, "label"), {}};
                if (const auto c = f.find("columns"); c != f.end())
                    for (const auto& col : *c)
                        champ.columns.push_back(col.get<std::string>());
                d.fields.push_back(std::move(champ));
            }
        }
        d.buttons = actions(racine, "buttons");
        d.menu = actions(racine, "menu");
    } catch (const std::exception& e) {
        throw WindowRuntimeStop("Description de fenêtre illisible " + chemin.string() + " : " + e.what());
    }
    return d;
}
