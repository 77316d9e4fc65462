// The languages of the message texts: one row a language, in the order SET
// UP and the language menus number them. Everything else about a language is
// made from this list: its number (kMsg<Name> in ui/msg.h), its message
// block (ui/msg.cpp), and the message file the table generator reads for
// it (data/msg/<file>.txt, turned into kMsgTexts_<file>). Adding a language
// is adding its message file and one row here; the generator stops on a
// message file no row names.
//
// X(Name, file): the first row is English, the block every other language
// is laid over.
#pragma once

#define MSG_LANGUAGES(X) \
  X(English, en)         \
  X(Spanish, es)         \
  X(German, de)          \
  X(French, fr)          \
  X(Portuguese, pt)

// A row's file name (without ".txt") as a string and a comma, for a list
// of them in row order: {MSG_LANGUAGES(MSG_LANGUAGE_FILE)}.
#define MSG_LANGUAGE_FILE(name, file) #file,
