/*
 * Builds one RecSituationClient from stored rows, for either a person attached to a company
 * (CLISOC) or a private client (CLIENT). ChargeSituationClient resets the record and the
 * AvecReversion flag, then picks the loader by whether a company code is given. Each loader copies
 * its row field by field, converts amounts to float and sets the flag last. When the row is
 * missing, the loader clears its buffer and leaves the record at its defaults, so callers get an
 * empty situation and no error.
 */
#include "services/dossier/SituationClient.h"

#include "services/Conversions.h"
#include "services/Dates.h"
#include "services/dossier/SalaireExact.h"
#include "services/tables/KeptRecord.h"
#include "services/tables/Champs.h"
#include "services/tables/Enregistrement.h"
#include "services/tables/HF.h"

// Set from the last situation loaded: true only for the family situation "M", false when the
// person was not found.
bool AvecReversion = false;

namespace {

// A fund code stored left-aligned ("099  ") is read as five digits ("00099").
std::string codeCaisse(const std::string& texte)
{
    const std::string code = NettoieChaine(texte, 3);
    // Codes of five characters or more must return here, because the unsigned subtraction below
    // would wrap for a longer one. An empty code stays empty instead of becoming "00000".
    if (code.empty() || code.size() >= 5)
        return code;
    return std::string(5 - code.size(), '0') + code;
}

void personneDeSociete(RecSituationClient& s, std::string personne, const std::string& societe)
{
    // A blank person means the one now in the CLISOC buffer, so the code is taken before the
    // search replaces that buffer.
    if (personne.empty())
        personne = CLISOC.text(clisoc::CODCLI);
    const std::string cle = CompleteChaine(personne, 9) + CompleteChaine(societe, 8);
    HLitRecherche("CLISOC", "CODCLISOC", cle);
    if (HEnDehors() || CLISOC.keyText(1) != cle) {
        CLISOC.clear();
        return;
    }
    // Read for the two fund codes below, which come from the company and not from the person's
    // row.
    HLitRecherche("SOCIETE", "CODSOC", CompleteChaine(societe, 8));

    s.personCode = CLISOC.text(clisoc::CODCLI);
    s.companyCode = CLISOC.text(clisoc::CODSOC);
    s.kind = "PE";
    s.familySituation = CLISOC.text(clisoc::SituationFamille);
    s.dependentChildren = CLISOC.integer(clisoc::EnfantsACharge);
    s.birthDate = CLISOC.text(clisoc::DateNaiss);
    s.spouseBirthDate = CLISOC.text(clisoc::ConjointNaissance);
    s.sex = CLISOC.text(clisoc::Sexe);
    s.spouseSex = CLISOC.text(clisoc::ConjointSexe);
    s.retirementAge = CLISOC.integer(clisoc::AgeRetraitePrevu);
    s.children = CLISOC.integer(clisoc::Enfants);
    // Five blanks, where clientPrive puts the profession: this path fills no profession for either
    // spouse.
    s.code5 = "     ";
    s.spouseCode5 = "     ";
    s.marriageDate = CLISOC.text(clisoc::DateMariage);
    // The person's row holds one number of years, used for both spouses.
    s.marriageYears = CLISOC.integer(clisoc::AnneesMariage);
    s.spouseMarriageYears = CLISOC.integer(clisoc::AnneesMariage);
    for (int i = 0; i < 4; ++i)
        s.contributionRates[static_cast<size_t>(i)] = static_cast<float>(CLISOC.real(clisoc::TauxCharges, i + 1));
    s.firstFund = codeCaisse(SOCIETE.text(societe::CAISSES, societe::CODARRCO));
    s.secondFund = codeCaisse(SOCIETE.text(societe::CAISSES, societe::CODAGIRC));
    s.name = s.name2 = CLISOC.text(clisoc::NOM);
    s.spouseName = s.spouseName2 = CLISOC.text(clisoc::ConjointNom);
    s.firstName = CLISOC.text(clisoc::PRENOM);
    s.spouseFirstName = CLISOC.text(clisoc::ConjointPrenom);
    s.referenceDate = DateDuJour(0);
    // The ninth character of the person code, the one that tells the two spouses apart in
    // clientPrive.
    s.rank = Milieu(s.personCode, 9, 1);
    s.codePrefix = Gauche(s.personCode, 2);
    s.flag = "N";
    s.spouseFlag = "N";
    // One pay figure, filed by category: "0" goes to the 40017 income, any other category to
    // salaries. The other of the two keeps its default.
    const float salaire = static_cast<float>(SalaireExact(CLISOC));
    if (CLISOC.text(clisoc::CATEGORIE) == "0")
        s.income40017 = salaire;
    else
        s.salaries = salaire;
    AvecReversion = s.familySituation == "M";
}

void clientPrive(RecSituationClient& s, std::string personne)
{
    // As for a company's person, a blank code means the client in the buffer, read before the
    // search moves it.
    if (personne.empty())
        personne = CLIENT.keyText(1);
    const std::string code = CompleteChaine(personne, 9);
    HLitRecherche("CLIENT", "CODCLI", code);
    if (HEnDehors() || CLIENT.keyText(1) != code) {
        CLIENT.clear();
        return;
    }
    s.personCode = code;
    s.companyCode = std::string(8, ' ');
    s.kind = "SY";
    s.familySituation = CLIENT.text(client::SituationFamille);
    s.dependentChildren = CLIENT.integer(client::EnfantsACharge);
    s.birthDate = CLIENT.text(client::DateNaiss);
    s.sex = CLIENT.text(client::Sexe);
    s.retirementAge = CLIENT.integer(client::AgeRetraitePrevu);
    s.children = CLIENT.integer(client::Enfants);
    s.code5 = CLIENT.text(client::PROFESSION);
    s.marriageDate = CLIENT.text(client::DateMariage);
    s.marriageYears = CLIENT.integer(client::AnneesMariage);
    for (int i = 0; i < 3; ++i)
        s.values1[static_cast<size_t>(i)] = static_cast<float>(CLIENT.real(client::AnciensTaux, i + 1));
    for (int i = 0; i < 4; ++i)
        s.contributionRates[static_cast<size_t>(i)] = static_cast<float>(CLIENT.real(client::TauxCharges, i + 1));
    s.values2 = {static_cast<float>(CLIENT.real(client::PointsUnifies)), static_cast<float>(CLIENT.real(client::TauxUnifieT1)),
                 static_cast<float>(CLIENT.real(client::TauxUnifieT2))};
    s.firstFund = CLIENT.text(client::CAISSES, 1);
    s.secondFund = CLIENT.text(client::CAISSES, 2);
    s.name = CLIENT.text(client::NOM);
    s.name2 = CLIENT.text(client::AutreNom);
    s.firstName = CLIENT.text(client::PRENOM);
    // Here the reference date comes from the client's row, whereas a company's person gets today's
    // date.
    s.referenceDate = CLIENT.text(client::DateSituation);
    s.rank = Milieu(code, 9, 1);
    s.codePrefix = Gauche(code, 2);
    s.flag = CLIENT.text(client::Inapte);

    if (s.familySituation == "M" || s.familySituation == "P") {
        // Spouses share the first 8 characters and differ in the ninth: a code ending in "1" looks
        // for "2", and any other ending looks for "1". The search covers "M" and "P" alike.
        const std::string conjoint = Gauche(code, 8) + (Milieu(code, 9, 1) == "1" ? "2" : "1");
        HLitRecherche("CLIENT", "CODCLI", conjoint);
        // With no row for the spouse, the spouse fields keep the defaults of the reset record.
        if (!HEnDehors() && CLIENT.keyText(1) == conjoint) {
            s.spouseBirthDate = CLIENT.text(client::DateNaiss);
            s.spouseSex = CLIENT.text(client::Sexe);
            s.spouseCode5 = CLIENT.text(client::PROFESSION);
            s.spouseMarriageYears = CLIENT.integer(client::AnneesMariage);
            s.spouseName = CLIENT.text(client::NOM);
            s.spouseName2 = CLIENT.text(client::AutreNom);
            s.spouseFirstName = CLIENT.text(client::PRENOM);
            s.spouseFlag = CLIENT.text(client::Inapte);
        }
        // The spouse search replaced the CLIENT buffer, so the person is read again whether or not
        // a spouse was found.
        HLitRecherche("CLIENT", "CODCLI", code);
    }

    // Rows are walked in key order and the loop stops at the first key whose 9 leading characters
    // are another person's, so `code` must stay padded.
    for (HLitRecherche("REVENUS", "CODCLEF", code); !HEnDehors() && Gauche(REVENUS.keyText(1), 9) == code;
         HLitSuivant("REVENUS", "CODCLEF")) {
        const std::string revenu = REVENUS.text(revenus::CODE);
        const float montant = static_cast<float>(REVENUS.real(revenus::MONTANT));
        // Amounts add up over several rows, and only 40001 includes the complement: rows of 100 +
        // 10 and 200 + 0 give salaries of 310. Codes not listed here are ignored.
        if (revenu == "40001")
            s.salaries += montant + static_cast<float>(REVENUS.real(revenus::MontantComplement));
        else if (revenu == "40014")
            s.income40014 += montant;
        else if (revenu == "40015")
            s.income40015 += montant;
        else if (revenu == "40017")
            s.income40017 += montant;
    }
    // A "P" situation loads the spouse above but leaves this flag false.
    AvecReversion = s.familySituation == "M";
}

} // namespace

void ChargeSituationClient(RecSituationClient& situation, const std::string& personne, const std::string& societe)
{
    // The reset matters for the result: incomes are summed with += and a missing person returns
    // early, so old values would otherwise remain.
    situation = RecSituationClient{};
    // The married flag is the loaded person's: never the previous person's.
    AvecReversion = false;
    // Both objects are created before a loader runs, because the loaders search in, and may clear,
    // these two buffers.
    KeptRecord client(CLIENT, "CODCLI");
    KeptRecord personneSociete(CLISOC, "CODCLISOC");
    if (!EstVide(societe))
        personneDeSociete(situation, personne, societe);
    else
        clientPrive(situation, personne);
}
