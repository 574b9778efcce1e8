% An error reporter that raises an error itself after it has written the pair, or, for a
% zero divide, enters a break level: the machine's cases of errors inside a report.

% '$er'/3: the error reporter, run by the machine when a builtin raises an error.
'$er'(C, K, _) :- write(report(C, K)), nl, '$er_then'(C).

'$er_then'(3) :- !, break.
'$er_then'(_) :- name(_, _).
