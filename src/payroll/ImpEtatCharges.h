#pragma once

#include <string>

// The values of the charges statements in the report value store, each
// request queued under the document prefix (the first 14 characters of the
// first item of the comma text) with every chapter ticked.

// The net taxable pay of the payslip last shown, for its print.
extern double NetImposableBulletin;

// Report "IWETATC" of CodePersonneCourante from the INTERFA rows "BS" + kind
// + person (a heading row, the statement lines, the "TOTAL" row). Items:
// prefix, simulated flag (0 or -1), annual salary, article 82 amount. Without
// rows only "letype" and "personne" are written.
void ImpEtatCharges(const std::string& texte);

// The same report from the statement last computed (TableSalariesEtat) and
// NetImposableBulletin. Items: prefix, simulated flag, salary part, article
// 82 part. The labels' non-breaking spaces become blanks in the statement too.
void ImpEtatChargesBulletin(const std::string& texte);

// Report "IWETATCS": per category, the persons of the INTERFA rows "BZ" +
// kind + category and their sums, then the totals of the three categories.
// Items: prefix, not used, kind ("S" simulated, else existing).
void ImpEtatChargesSynthese(const std::string& texte);
