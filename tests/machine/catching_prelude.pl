% An error reporter that catches a ball of its own before it reports, so that the cases
% show that a throw caught inside the report leaves the interrupted computation whole;
% the report of an undefined out/1 throws a ball that only a catch outside can take.

% '$er'/3: the error reporter, run by the machine when a builtin raises an error.
'$er'(7, _, out(_)) :-
    !,
    throw(out).
'$er'(C, K, _) :-
    catch(inner, throw(inner)),
    write(error(C, K)),
    nl,
    fail.
