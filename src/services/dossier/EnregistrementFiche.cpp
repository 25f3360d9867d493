#include "services/dossier/EnregistrementFiche.h"

#include "services/BoiteMessage.h"
#include "services/tables/HF.h"

namespace {

// Saves running, one inside another: the outermost says the failure.
int enCours = 0;

struct EnCours {
    EnCours() { ++enCours; }
    ~EnCours() { --enCours; }
    EnCours(const EnCours&) = delete;
    EnCours& operator=(const EnCours&) = delete;
};

} // namespace

IssueEnregistrement EnregistreFiche(const std::function<bool()>& ecrit)
{
    EchecsEcritureHF echecs;
    bool poursuivi = false;
    {
        const EnCours garde;
        TransactionHF unite;
        poursuivi = ecrit();
        if (poursuivi && !echecs.premier())
            unite.valide();
        else
            unite.annule();
    }
    if (const EchecEcritureHF* echec = echecs.premier()) {
        if (enCours == 0)
            BoiteMessage("Erreur", echec->message, BoutonsOk);
        return IssueEnregistrement::Echec;
    }
    return poursuivi ? IssueEnregistrement::Ecrit : IssueEnregistrement::Abandonne;
}
