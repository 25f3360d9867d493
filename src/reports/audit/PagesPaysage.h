#pragma once

// The landscape pages of the liability chapters (the IFC and medal tables by
// category), in mm from the top of the page.

// The bottom limit of their text.
inline constexpr float kBasPagePaysageMm = 170;

// The lowest start of a category's table: below it the table would not fit
// above the bottom limit, and the category starts a new page.
inline constexpr float kDebutTableauPaysageMaxMm = 110;
