% The machine's tests run on the boot file's system clauses (the control constructs
% among them) with this error reporter in place of the boot file's: it writes the pair
% (and the culprit, when there is one) on the current output, so that the cases show
% exactly which error a builtin raised.

% '$er'/3: the error reporter, run by the machine when a builtin raises an error.
'$er'(C, K, G) :- var(G), !, write(error(C, K)), nl, fail.
'$er'(C, K, G) :- write(error(C, K, G)), nl, fail.
