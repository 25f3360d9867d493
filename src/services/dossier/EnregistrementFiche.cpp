#include "services/dossier/EnregistrementFiche.h"

#include "services/BoiteMessage.h"
#include "services/WinDev.h"
#include "services/tables/HF.h"

#include <string>

namespace {

// Saves running, one inside another: the outermost says the failure.
int enCours = 0;
// A failure an inner save found that the engine did not see: the outermost
// says it.
std::string echecInterieur;

struct EnCours {
    EnCours() { ++enCours; }
    ~EnCours()
    {
        if (--enCours == 0)
            echecInterieur.clear();
    }
    EnCours(const EnCours&) = delete;
    EnCours& operator=(const EnCours&) = delete;
};

// The units opened from `profondeur` on, the save's own and any its writes
// left open, rolled back at the end of the scope unless committed (the
// writes may throw).
class Unites {
public:
    explicit Unites(int profondeur)
        : profondeur_(profondeur)
    {
        HTransactionDebut();
    }
    ~Unites()
    {
        while (hfTransactionProfondeur() > profondeur_)
            HTransactionAnnule();
    }
    Unites(const Unites&) = delete;
    Unites& operator=(const Unites&) = delete;

private:
    int profondeur_;
};

std::string nonEnregistrees(const std::string& cause)
{
    return "Les modifications n'ont pas pu être enregistrées dans le dossier de données « " + hfDataFolder()
        + " » : " + cause + ". Rien n'a été modifié.";
}

// How a read-only company's save ended: said by the save (a card), or left
// to the caller, who asks in the same words whether to leave (a window left).
enum class DireLectureSeule { Seule,
                              AvecQuestion };

IssueEnregistrement enregistre(const std::function<bool()>& ecrit, DireLectureSeule dire, bool& refusee)
{
    EchecsEcritureHF echecs;
    const int profondeur = hfTransactionProfondeur();
    const uint64_t refusAvant = hfEcrituresRefuseesLectureSeule();
    bool poursuivi = false;
    bool lectureSeule = false;
    std::string echec; // found here, beside the engine's failures
    {
        const EnCours garde;
        {
            const Unites unites(profondeur);
            poursuivi = ecrit();
            lectureSeule = hfEcrituresRefuseesLectureSeule() != refusAvant;
            const int ouvertes = hfTransactionProfondeur() - profondeur;
            if (ouvertes > 1) {
                // A unit the writes left open would hold them all back:
                // nothing lands, all of it rolled back.
                echec = nonEnregistrees("une opération d'écriture est restée inachevée");
            } else if (ouvertes < 1) {
                // The writes ended the save's unit themselves: what they
                // wrote after it landed alone.
                echec = "L'enregistrement dans le dossier de données « " + hfDataFolder()
                    + " » ne s'est pas terminé normalement : vérifiez la fiche, puis enregistrez-la de nouveau.";
            } else if (!echecInterieur.empty()) {
                // A save inside failed: nothing of this one lands either.
            } else if (lectureSeule) {
                // A read-only company: what the filter let through (the
                // exchange rows) does not land alone either.
            } else if (poursuivi && !echecs.premier() && !HTransactionFin() && !echecs.premier()) {
                // Refused without a failure of its own: a unit inside was
                // rolled back after writing.
                echec = nonEnregistrees("une partie de l'enregistrement a été annulée");
            }
        }
        if (enCours > 1 && !echec.empty() && echecInterieur.empty())
            echecInterieur = echec;
        if (enCours == 1) {
            const std::string message
                = echecs.premier() ? echecs.premier()->message : !echecInterieur.empty() ? echecInterieur
                                                                                         : echec;
            if (!message.empty())
                BoiteMessage("Erreur", message, BoutonsOk);
            else if (lectureSeule) {
                refusee = true;
                if (dire == DireLectureSeule::Seule)
                    ExecuteWinDev(std::string("INFO,") + MessageLectureSeule);
            }
        }
        if (!echecInterieur.empty())
            return IssueEnregistrement::Echec;
    }
    if (echecs.premier() || !echec.empty() || lectureSeule)
        return IssueEnregistrement::Echec;
    return poursuivi ? IssueEnregistrement::Ecrit : IssueEnregistrement::Abandonne;
}

} // namespace

IssueEnregistrement EnregistreFiche(const std::function<bool()>& ecrit)
{
    bool refusee = false;
    return enregistre(ecrit, DireLectureSeule::Seule, refusee);
}

bool EnregistreEnQuittant(const std::function<bool()>& ecrit, const std::string& nonEnregistre)
{
    bool refusee = false;
    if (enregistre(ecrit, DireLectureSeule::AvecQuestion, refusee) != IssueEnregistrement::Echec)
        return true;
    // « Non » keeps what was typed in the window.
    QuestionQuiGarde((refusee ? std::string(MessageLectureSeule) : nonEnregistre) + "\n\rQuitter sans enregistrer ?");
    return ValeurRetourWinDev == 1;
}
