// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Takes the user's locale from the environment and loads Mandoro's catalogue
// for its language, and the toolkit's own (the words of its stock buttons and
// boxes). Without a catalogue for the language, with LANG=C, or with a
// locale the system has not generated, every text stays as written in the
// program. Run once, first thing: it needs no
// display, so that --help is translated too.
//
// The catalogues are looked for beside the program (locale/, where the build
// puts them) and under ../share/locale (where they are installed), then in
// the system's usual places.
void LoadTranslations();
