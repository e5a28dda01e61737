// Word tables the story texts fill in: by sex (column 0 a woman, 1 a man) and by
// content level (0 Prude, 1 Rude, 2 Lewd).
#pragma once

struct GenderWords {
  const char* partner;
  const char* subject;
  const char* subject_cap;
  const char* object;
  const char* possessive;
  const char* possessive_cap;
  const char* scent;
  const char* looks;
  const char* wedding_role;
  const char* door_for;
};

struct LevelWords {
  const char* dismissal;
  const char* groan;
};

extern const GenderWords gender_words[2];
extern const LevelWords level_words[3];

// The column the player's own story uses: 0 for a male player (the partner is a woman).
inline const GenderWords& player_gender_words(char sex) {
  return gender_words[sex == 'M' ? 0 : 1];
}
// The column for another person of the given sex.
inline const GenderWords& person_gender_words(char sex) {
  return gender_words[sex == 'F' ? 0 : 1];
}
