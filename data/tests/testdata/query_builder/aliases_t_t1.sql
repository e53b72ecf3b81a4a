SELECT T.id, X.id
FROM
    T T1
    INNER JOIN X X ON (T1.id=X.id), 
    T T
