% A boot file without repeat/0.
'$init'.
