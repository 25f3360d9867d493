#pragma once

#include <string>
#include <string_view>

class RecordBuffer;

// Fields of SOCIETE, CLISOC, CCN, IFC and MORTALIT that the IFC valuation, the
// medals, the IFC options, the turnover and the IFC reports read or write, by
// their number in the table description (from 1). A field that holds several
// values comes with the index (from 1) of each value.
//
// Layout fixed: dossiers and archives from other installations are read with
// these numbers.

namespace societe {
inline constexpr int CODCCN = 36;            // t6: the company's agreement code (5), given to persons without one
inline constexpr int TauxTurnover = 37;      // r84: 21 singles, turnover rate of category c, band b at (c - 1) * 7 + b
inline constexpr int AGEIFC = 38;            // w4: two departure ages of the IFC options
inline constexpr int AGEIFC1 = 1;            //   index: age 1, voluntary departure at a given age (choice "4")
inline constexpr int AGEIFC2 = 2;            //   index: age 2, retirement by the employer at a given age (choice "2")
inline constexpr int ChoixDepartIFC = 39;    // t2: departure-age choice "1" to "4" (window field "SELECT1")
inline constexpr int ETATFICHE = 70;         // t2: change marker, "E" after every write (the IFC options included)
inline constexpr int ACTU = 72;              // r4: yearly discount rate, a fraction
inline constexpr int ANNEEMEDAILLE = 75;     // w8: seniority in years of the medals 1 (Argent) to 4 (Grand Or)
inline constexpr int MOISMEDAILLE = 76;      // r16: gratuity of medals 1 to 4 in months of salary
inline constexpr int MONTANTMEDAILLE = 77;   // r16: gratuity of medals 1 to 4 as an amount
inline constexpr int EXOCHARGESOC = 78;      // t2: "O" = the medal gratuities bear no employer charges
inline constexpr int MEDANCENTREPRISE = 79;  // t2: "O" = only the seniority in the company counts for medals
inline constexpr int kBandesTurnover = 7;    // ten-year age bands per category: 0-9 ... 60-69
} // namespace societe

namespace clisoc {
inline constexpr int CODCLI = 1;               // t10: person code (9)
inline constexpr int CODSOC = 2;               // t9: company code (8)
inline constexpr int DateEntreprise = 3;       // t9: entry into the company, YYYYMMDD
inline constexpr int CATEGORIE = 6;            // t2: "0" director, "1" executive, "2" article 36, "3" non-executive
inline constexpr int Dirigeant = 8;            // t2: "1" = company director
inline constexpr int TauxProgression = 15;     // r4: yearly salary growth rate, a fraction
inline constexpr int AnneesAnterieures = 16;   // w4: two counts of years
inline constexpr int NbCotisee = 1;            //   index: years of pension insurance before the entry ("NBANNEE")
inline constexpr int NbAnciennete = 2;         //   index: extra years of seniority that the agreement recognises
inline constexpr int CodeConvention = 20;      // t6: the person's agreement (5); "00000" = legal minimum only
inline constexpr int Qualification = 24;       // t2: rank in the agreement's rule rows, "1" to "4"
inline constexpr int AgeRetraitePrevu = 25;    // w2: planned retirement age (window field "AGERET")
inline constexpr int MARQUE = 27;              // t2: change marker, "E" after every write
inline constexpr int IFCMANUEL = 33;           // t2: "O" = departure settings entered by hand
inline constexpr int AgeDepartVolontaire = 36; // w2: age of a voluntary departure, 0 = not chosen
inline constexpr int AgeMiseRetraite = 37;     // w2: age of a retirement by the employer, 0 = not chosen
inline constexpr int NOM = 53;                 // t21: last name (20)
inline constexpr int PRENOM = 54;              // t21: first name (20)
inline constexpr int Sexe = 56;                // t2: "1" man, anything else woman
inline constexpr int DateNaiss = 62;           // t9: birth date, YYYYMMDD
inline constexpr int Salaire = 78;             // r4: annual gross salary
} // namespace clisoc

namespace ccn {
inline constexpr int CCN = 1;               // t6: agreement code (5)
inline constexpr int LIBLONG = 2;           // t61: name (60)
inline constexpr int IDCC = 3;              // t5: IDCC number without its leading zero
inline constexpr int OptionsConvention = 4; // t256: block of one-character flags, see OptionConvention
inline constexpr int MARQUE = 5;            // t2: change marker
} // namespace ccn

namespace ifc {
inline constexpr int CODE = 1;          // t6: agreement code (5), "00000" = legal minimum
inline constexpr int SEQUENCE = 2;      // t4: "001", "002", ... in the order written
inline constexpr int Qualification = 3; // t2: the qualification the row applies to
inline constexpr int TypeDepart = 4;    // t2: "1" retirement by the employer, "2" voluntary, "3" dismissal basis
inline constexpr int AGE = 5;           // w4: age band
inline constexpr int AGEDEB = 1;        //   index: first age
inline constexpr int AGEFIN = 2;        //   index: age end (excluded)
inline constexpr int ANC = 6;           // w4: seniority band
inline constexpr int ANCDEB = 1;        //   index
inline constexpr int ANCFIN = 2;        //   index
inline constexpr int ANCCAT = 7;        // w4: category-seniority band, (0, 99) when not in use
inline constexpr int ANCCATDEB = 1;     //   index
inline constexpr int ANCCATFIN = 2;     //   index
inline constexpr int NBMOIS = 8;        // r8: months of the row
inline constexpr int NBMOISA = 1;       //   index: months granted
inline constexpr int NBMOISB = 2;       //   index: months added per year beyond ANDEB
inline constexpr int ANDEB = 9;         // r4: seniority from which NBMOISB applies
inline constexpr int MAX = 10;          // r4: ceiling of the row's months, 999 = none
inline constexpr int MARQUE = 11;       // t2: change marker
} // namespace ifc

namespace mortalit {
inline constexpr int TABLE = 1;      // t7: table name ("TD1416")
inline constexpr int SEXE = 2;       // t2: "M" or "F"
inline constexpr int AGE = 3;        // t4: age on three digits
inline constexpr int SURVIVANTS = 4; // r4: lx, survivors at that age
} // namespace mortalit

// The flags of the CCN options block, in record order. Each is a
// one-character text ("O" = the rule applies) whose length byte lies at byte
// 3 + 2 * (flag - 1) of the block; flag 1 is the one read by
// drapeauConventionNonTraitee. The printed agreement provisions list flags 2
// to 12 in this order; DepartVolontaireTauxPleinBis, never printed, follows
// them.
enum class OptionConvention : int {
    NonTraitee = 1,                   // the agreement cannot be processed automatically
    SansAncienneteApresTauxPlein = 2, // "Ancienneté acquise après 65 ans non prise en compte."
    DepartVolontaireTauxPlein = 3,    // no agreement indemnity before the full-pension age
    AnneeCommenceeEntiere = 4,        // "Toute année commencée est reputée entière."
    SansPresenceApresAgeLegal = 5,    // "Présence postérieure à l'âge légal non prise en compte."
    DepartVolontaire60a65 = 6,        // voluntary departure between the full-pension age and 65
    AnneesEntreeDepartCompletes = 7,  // entry and departure years counted whole
    AnneesRevolues = 8,               // "L'ancienneté est calculée par année révolue."
    AncienneteCategorie = 9,          // seniority in the category (printed only)
    MaximumPlafondAgirc = 10,         // "Maximum : 12 fois le plafond mensuel AGIRC." (printed only)
    CadresAvant1977 = 11,             // "3 mois pour les cadres embauchés avant le 3/11/1977;"
    SurPlafondSecu = 12,              // "Indemnités calculées sur le plafond SS."
    DepartVolontaireTauxPleinBis = 13,
};
inline constexpr int kOptionsConvention = 13;

// Byte of the options block that holds the flag's length byte.
constexpr int octetOptionConvention(OptionConvention option)
{
    return 3 + 2 * (static_cast<int>(option) - 1);
}

// The flag's text ("O", "N" or empty) in a CCN buffer.
std::string optionConvention(const RecordBuffer& ccn, OptionConvention option);
void setOptionConvention(RecordBuffer& ccn, OptionConvention option, std::string_view valeur);
// The flag is "O".
bool optionActive(const RecordBuffer& ccn, OptionConvention option);
