#include "shell/LiensShell.h"

LiensShell& liensShell()
{
    static LiensShell liens;
    return liens;
}

namespace lien {

namespace {
void appelle(const std::function<void()>& f)
{
    if (f)
        f();
}
} // namespace

void RemplitListeConventions(const std::string& code)
{
    if (const auto& f = liensShell().RemplitListeConventions)
        f(code);
}

void RemplitListeConventionsSaisie() { appelle(liensShell().RemplitListeConventionsSaisie); }

void LitConvention(std::string& code)
{
    if (const auto& f = liensShell().LitConvention)
        f(code);
}

bool PileFermee()
{
    const bool* p = liensShell().PileFermee;
    return p ? *p : false;
}

void FixePileFermee(bool valeur)
{
    if (bool* p = liensShell().PileFermee)
        *p = valeur;
}

bool ListeFenetreFermee()
{
    const bool* p = liensShell().ListeFenetreFermee;
    return p ? *p : true;
}

bool TesteDossierReseau(bool rafraichir)
{
    const auto& f = liensShell().TesteDossierReseau;
    return f ? f(rafraichir) : false;
}

std::string IdentPoste()
{
    const auto& f = liensShell().IdentPoste;
    return f ? f() : std::string();
}

} // namespace lien
