/* cz_bounds_impl.h: the C side of cz_bounds.cz. The struct functions are declared
   without parameters, since a wrapper passes a struct type of its own. */
#include "prolog.h"

int count(int n, int *v);
int fcount(int n, float *v);
int grid(int n, int *rows);
int cut(int n, char *text);
int tsum();
int fsum();
