/* cz_stores_impl.c: the C functions of cz_stores.cz. Each asks Prolog for the digits
   of n numbers through digits(), a function by which C calls Prolog that stores a
   text for its caller; kept() keeps every text, given_back() gives the texts it has back
   before it asks for another, and nested() runs Prolog that calls kept() in its turn. */
#include <string.h>

#include "cz_stores_impl.h"
#include "cz.h"

int digits();

int kept(int n, int *length) {
  *length = 0;
  for (int i = 0; i < n; ++i) {
    char *text = 0;
    if (!digits(i, &text) || !text) return 0;
    *length += (int)strlen(text);
  }
  return 0;
}

int given_back(int n, int *length) {
  *length = 0;
  for (int i = 0; i < n; ++i) {
    char *text = 0;
    _Pczrelease();
    if (!digits(i, &text) || !text) return 0;
    *length += (int)strlen(text);
  }
  return 0;
}

int nested(int n) {
  for (int i = 0; i < n; ++i) {
    char *text = 0;
    if (!digits(-1, &text)) return 0;
  }
  return 1;
}
