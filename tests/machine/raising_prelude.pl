% An error reporter that raises an error itself after it has written the pair: the
% machine's cases of errors inside a report.

% '$er'/3: the error reporter, run by the machine when a builtin raises an error.
'$er'(C, K, _) :- write(report(C, K)), nl, atom_length(_, _).
