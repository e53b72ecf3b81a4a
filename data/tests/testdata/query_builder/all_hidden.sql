SELECT 
FROM
    Customers C
