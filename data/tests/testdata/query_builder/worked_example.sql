SELECT C.Name, SUM(O.Total)
FROM
    Customers C
    INNER JOIN Orders O ON (C.CustID=O.CustID)
WHERE
    O.Total > 100
GROUP BY C.Name
ORDER BY O.Total DESC
