/* cz_stores_impl.h: the C side of cz_stores.cz. */
#include "prolog.h"

int kept(int n, int *length);
int given_back(int n, int *length);
int nested(int n);
