/*
 * Fills the word tables by position, so each row must keep the field order declared in words.h.
 */
#include "game/words.h"

const GenderWords gender_words[2] = {
    {"wife", "she", "She", "her", "her", "Her", "her perfume", "beautiful", "groom", "her"},
    {"husband", "he", "He", "him", "his", "His", "his cologne", "handsome", "bride", "you"},
};

const LevelWords level_words[3] = {
    {"forget about", "Aarrgh!"},
    {"to hell with", "Dammit!"},
    {"fuck", "Fuck!"},
};
