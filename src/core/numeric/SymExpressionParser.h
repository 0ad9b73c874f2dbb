#pragma once
// The formula language: numbers, names (ASCII letters, digits and "_", and letters outside ASCII
// in UTF-8) resolved by a context, + - * / ^, unary minus,
// one-argument functions and parentheses, with blanks allowed after every token.
#include "core/numeric/SymExpression.h"
#include "core/text/Str.h"

// Parses a zero-terminated 8-bit text into a tree. `error` and `errorText` are cleared first;
// each problem appends one line to `errorText` and sets `error`. Unknown names do not stop the
// parse (a constant 0 or the bare argument stands in); a syntax error or a nesting deeper than
// the parser allows stops it and the result is a constant 0. All state lives in the call, so
// contexts may parse formulas of their own while resolving a name.
CSymExpression ParseSymExpression(const char* text, CSymExpressionContext& context, bool& error,
                                  CStr& errorText);
